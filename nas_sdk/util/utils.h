#pragma once

#include "nas_sdk/struct/json.h"

#include <QString>

namespace NasUtils {

// The "sign" of a portal tool request over its body map: the keys sorted, those
// whose value is null or "" left out, each written key=value with the value
// URI-component encoded ("%2B" back to "+"), joined by "&", then "&key=" and
// the signing key; the MD5 of that text in upper-case hexadecimal.
QString getSignValue(const Json &params);

} // namespace NasUtils
