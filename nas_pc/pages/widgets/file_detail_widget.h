#pragma once

#include "nas_core/observable/observable.h"
#include "nas_sdk/struct/file_item.h"

#include <QFrame>
#include <qcoro/qcorotask.h>

class FileDetailItem;

// The facts of one device entry (shown under the tag "fileDetail"): name,
// times, location, size and, for pictures and videos, where and with what
// they were taken. It asks the device for fresh times and size on opening,
// because list entries may lack them (a folder's size is computed by the
// device).
class FileDetailWidget : public QFrame
{
    Q_OBJECT

public:
    static inline const QString kTag = QStringLiteral("fileDetail");

    // `entry` is any device entry; a shared entry (SdkShareListItem) shows
    // no picture facts.
    explicit FileDetailWidget(const SdkFileItem &entry, QWidget *parent = nullptr);

    static void show(const SdkFileItem &entry);

    // Its fixed width, whatever the length of the texts it cuts.
    QSize sizeHint() const override;

    Observable<qint64> size{0};
    Observable<QString> createTime;
    Observable<QString> modifyTime;

    // The cells in their order, the picture cells only when shown.
    const QList<FileDetailItem *> &items() const { return m_items; }

private:
    QCoro::Task<> load();
    QString sizeText() const;

    SdkFileItem m_entry;
    QString m_name;
    bool m_shared;
    bool m_picture;
    QList<FileDetailItem *> m_items;
};
