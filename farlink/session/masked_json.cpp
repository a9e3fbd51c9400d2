#include "farlink/session/masked_json.h"

#include "farlink/util/text_util.h"

#include <json/writer.h>

#include <string_view>

namespace farlink {

namespace {

// The serial keeps its last characters, as everywhere; anything else is masked
// whole: the last digits of an address, a port or a terminal number tell most of it.
void maskValue(Json::Value &value, bool serial)
{
    if (value.isArray()) {
        for (Json::Value &item : value)
            maskValue(item, serial);
    } else if (serial && value.isString()) {
        value = maskSerial(value.asString());
    } else if (!value.isNull() && !value.isObject()) {
        value = "***";
    }
}

} // namespace

std::string maskedJsonText(Json::Value value, std::initializer_list<const char *> maskedMembers)
{
    if (value.isObject())
        for (const char *member : maskedMembers)
            if (value.isMember(member))
                maskValue(value[member], std::string_view(member) == "nas_sn");
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    return Json::writeString(writer, value);
}

} // namespace farlink
