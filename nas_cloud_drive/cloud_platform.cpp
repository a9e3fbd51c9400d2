/*
 * Holds the one shared choice of cloud drive, unknown at start, and gives its values a text form.
 */
#include "nas_cloud_drive/cloud_platform.h"

#include "nas_sdk/struct/enum_text.h"

EnumCloudPlatform CloudPlatform::platform = EnumCloudPlatform::unknown;

QString EnumCloudPlatform::toString() const
{
    // The names stand in the order of Value's members; a new member needs its name here.
    return enumTextForm("EnumCloudPlatform", std::array{"baiduCloud", "mobile139", "unknown"}, m_value);
}
