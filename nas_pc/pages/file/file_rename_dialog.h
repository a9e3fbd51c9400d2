#pragma once

#include "nas_core/widget/shown_device_files.h"
#include "nas_pc/pages/file/file_name_dialog.h"
#include "nas_sdk/struct/file_item.h"

// Gives one device entry a new name (shown under the tag "rename"). A name
// that is empty or holds a character that file names may not hold is
// refused with a toast and the dialog stays; a changed extension is asked
// about first. After the device's answer the dialog closes; a rename is
// announced with FileRenameEvent.
class FileRename : public FileNameDialog, public ShownDeviceFiles
{
    Q_OBJECT

public:
    static inline const QString kTag = QStringLiteral("rename");

    explicit FileRename(const SdkFileItem &entry, QWidget *parent = nullptr);

    static void show(const SdkFileItem &entry);
    QList<ShownDeviceFile> shownDeviceFiles() const override { return {{m_entry.absolutePath(), m_entry.isUSB()}}; }

    // The extension of a name: from its last dot on, or empty without a dot.
    static QString extensionOf(const QString &name);

private:
    QCoro::Task<> submitName() override;

    SdkFileItem m_entry;
    QString m_oldName;
};
