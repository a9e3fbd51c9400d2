#pragma once

#include "nas_core/utils/error_code.h"
#include "nas_sdk/struct/object.h"

// The user message of a failed device reply: the text of its result code.
template<class T>
QString replyFailureMessage(const SdkResponse<T> &reply)
{
    return nas_core::ErrorExtension::getErrorCode(reply.err().code());
}
