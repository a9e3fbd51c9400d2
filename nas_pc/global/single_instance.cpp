#include "nas_pc/global/single_instance.h"

#include "nas_core/utils/protocol_handler.h"
#include "nas_sdk/database/data_folder_lock.h"
#include "nas_sdk/log/log.h"

#include <cstdio>

Launch claimInstance(ProtocolHandler &protocol, DataFolderLock &folder, const QStringList &arguments)
{
    if (protocol.forwardToRunningInstance(arguments))
        return Launch::HandedOver;
    if (!folder.tryLock()) {
        const QString message = QStringLiteral(
            "Another client runs on this data folder and did not answer; this launch ends without handing anything over.");
        Log::e(message);
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
        return Launch::Refused;
    }
    protocol.listen(arguments);
    return Launch::Running;
}
