/*
 * Reads coordinates as doubles, integers included, and takes content from "image" unless "msgtype"
 * is "text".
 */
#include "nas_sdk/struct/wx_msg.h"

double SdkWxMsgData::coordinate(std::string_view key) const
{
    const Json &value = get(key);
    return value.is_number() ? value.get<double>() : 0.0;
}

SdkWxMsgData SdkWxMsgListItem::data() const
{
    return SdkWxMsgData(getMap(msgtype() == u"text" ? "text" : "image"));
}
