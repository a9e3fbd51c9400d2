#pragma once

// The Details panel of one album entry (dialog tag "detail"): what the entry
// knows at once, then the device's full record of the file: times, size,
// location, resolution and the phone that took it.
#include "nas_sdk/struct/file_item.h"
#include "nas_sdk/struct/photo.h"

#include <QFrame>
#include <qcoro/qcorotask.h>

#include <optional>

class FileDetailItem;

class PhotoDetailWidget : public QFrame
{
    Q_OBJECT

public:
    static inline const QString kTag = QStringLiteral("detail");

    explicit PhotoDetailWidget(SdkPhotoRemote entry, QWidget *parent = nullptr);
    // Shows the panel centred on the application window.
    static void show(const SdkPhotoRemote &entry);

    // The lines of the left and right columns as shown now.
    QList<FileDetailItem *> leftLines() const;
    QList<FileDetailItem *> rightLines() const;

private:
    QCoro::Task<> load();
    void showFacts();
    QWidget *rightWidget();

    SdkPhotoRemote m_entry;
    std::optional<SdkSearchFileItem> m_info;
    // Left: creation time, location, shooting location, resolution;
    // right: modification time, size, shooting device.
    QList<FileDetailItem *> m_left;
    QList<FileDetailItem *> m_right;
};
