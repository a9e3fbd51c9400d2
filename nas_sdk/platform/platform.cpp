/*
 * Turns a platform value into its text through a switch without a default, which lets compilers
 * warn when a new enumerator lacks a case.
 */
#include "nas_sdk/platform/platform.h"

QString toString(NasPlatform platform)
{
    switch (platform) {
    case NasPlatform::windows:
        return QStringLiteral("NasPlatform.windows");
    case NasPlatform::macos:
        return QStringLiteral("NasPlatform.macos");
    case NasPlatform::linux:
        return QStringLiteral("NasPlatform.linux");
    case NasPlatform::android:
        return QStringLiteral("NasPlatform.android");
    case NasPlatform::ios:
        return QStringLiteral("NasPlatform.ios");
    }
    // Reached only by a value outside the enumerators, such as one made by a cast.
    return QStringLiteral("NasPlatform.unknown");
}
