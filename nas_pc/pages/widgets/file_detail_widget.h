#pragma once

#include "nas_core/observable/observable.h"
#include "nas_core/widget/shown_device_files.h"
#include "nas_sdk/struct/file_item.h"

#include <QFrame>
#include <qcoro/qcorotask.h>

#include <functional>

class FileDetailItem;

// The facts of one device entry (shown under the tag "fileDetail"): name,
// times, location, size and, for pictures and videos, where and with what
// they were taken. It asks the device for fresh times and size on opening,
// because list entries may lack them (a folder's size is computed by the
// device).
class FileDetailWidget : public QFrame, public ShownDeviceFiles
{
    Q_OBJECT

public:
    static inline const QString kTag = QStringLiteral("fileDetail");

    // Hands the caller the entry as the dialog rewrote it, for its list.
    using EntryChanged = std::function<void(const SdkFileItem &)>;

    // `entry` is any device entry; a shared entry (SdkShareListItem) shows
    // no picture facts, and its fetched facts go back to `entryChanged`.
    explicit FileDetailWidget(const SdkFileItem &entry, QWidget *parent = nullptr,
                              EntryChanged entryChanged = {});

    static void show(const SdkFileItem &entry, EntryChanged entryChanged = {});

    // Its fixed width, whatever the length of the texts it cuts.
    QSize sizeHint() const override;
    QList<ShownDeviceFile> shownDeviceFiles() const override { return {{m_entry.absolutePath(), m_entry.isUSB()}}; }

    Observable<qint64> size{0};
    Observable<QString> createTime;
    Observable<QString> modifyTime;

    // The cells in their order, the picture cells only when shown.
    const QList<FileDetailItem *> &items() const { return m_items; }

private:
    QCoro::Task<> load();
    QString sizeText() const;
    void handBack();

    SdkFileItem m_entry;
    QString m_name;
    bool m_shared;
    bool m_picture;
    EntryChanged m_entryChanged;
    QList<FileDetailItem *> m_items;
};
