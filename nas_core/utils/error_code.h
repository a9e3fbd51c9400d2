#pragma once

#include <QString>
#include <QStringView>

namespace nas_core {

// The user message of a device result code (the `msg` of a failed reply), in
// the current language. This is the copy most pages use; its texts live in the
// file-manager module's `common` and `mine` namespaces.
struct ErrorExtension
{
    // Codes it does not name (the empty text too) give the "cannot connect" message.
    static QString getErrorCode(QStringView code);
};

} // namespace nas_core
