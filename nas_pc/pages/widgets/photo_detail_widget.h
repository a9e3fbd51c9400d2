#pragma once

// The Details panel of one album entry (dialog tag "detail"): what the entry
// knows at once, then the device's full record of the file: times, size,
// location, resolution and the phone that took it.
#include "nas_core/widget/shown_device_files.h"
#include "nas_sdk/struct/file_item.h"
#include "nas_sdk/struct/photo.h"

#include <QFrame>
#include <qcoro/qcorotask.h>

#include <optional>

class FileDetailItem;

class PhotoDetailWidget : public QFrame, public ShownDeviceFiles
{
    Q_OBJECT

public:
    static inline const QString kTag = QStringLiteral("detail");

    // `knownResolution`, when valid, is the picture's size as the viewer
    // decoded it: shown when the device's record has none.
    explicit PhotoDetailWidget(SdkPhotoRemote entry, QWidget *parent = nullptr, QSize knownResolution = {});
    // Shows the panel centred on the application window.
    static void show(const SdkPhotoRemote &entry, QSize knownResolution = {});

    QList<ShownDeviceFile> shownDeviceFiles() const override
    {
        return {{m_entry.absolutePath(), m_entry.getBool("is_usb")}};
    }

    // The lines of the left and right columns as shown now.
    QList<FileDetailItem *> leftLines() const;
    QList<FileDetailItem *> rightLines() const;

private:
    QCoro::Task<> load();
    void showFacts();
    QWidget *rightWidget();

    SdkPhotoRemote m_entry;
    QSize m_knownResolution;
    std::optional<SdkSearchFileItem> m_info;
    // Left: creation time, location, shooting location, resolution;
    // right: modification time, size, shooting device.
    QList<FileDetailItem *> m_left;
    QList<FileDetailItem *> m_right;
};
