/*
 * Asks the device for its disk list with one GET request.
 */
#include "nas_sdk/api/disk.h"

#include "nas_sdk/api/nas_call.h"

QCoro::Task<SdkResponse<SdkDiskList>> NasDisk::getDiskList()
{
    return nasCall<SdkDiskList>(NasRequest::get(QStringLiteral("/disk/getDiskList")));
}
