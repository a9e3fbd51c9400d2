/*
 * Parses a failed reply's message into a NasError and maps that error's code to a text; the toast
 * uses the same mapping.
 */
#include "nas_pc/pages/mine/device_error.h"

#include "nas_core/toast/toast_queue.h"
#include "nas_core/utils/error_code.h"
#include "nas_sdk/util/nas_error.h"

QString deviceErrorText(const QString &msg)
{
    return nas_core::ErrorExtension::getErrorCode(NasError::from(msg).code());
}

void toastDeviceError(const QString &msg)
{
    showToast(deviceErrorText(msg));
}
