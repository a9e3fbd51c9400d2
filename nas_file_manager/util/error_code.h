#pragma once

#include <QString>
#include <QStringView>

namespace nas_file_manager {

// The user message of a device result code, in the current language: the
// copy used by the network settings, the password-reset dialog and the Samba
// actions. Its texts are the core module's `errorCode` namespace.
struct ErrorExtension
{
    // Codes it does not name (the empty text too) give the "cannot connect" message.
    static QString getErrorCode(QStringView code);
};

} // namespace nas_file_manager
