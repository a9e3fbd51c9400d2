#include "farlink/session/masked_json.h"

#include "farlink/util/text_util.h"

#include <json/writer.h>

namespace farlink {

namespace {

void maskValue(Json::Value &value)
{
    if (value.isArray()) {
        for (Json::Value &item : value)
            maskValue(item);
    } else if (value.isNumeric()) {
        // Terminal numbers and ports are a few digits: any kept would tell most of them.
        value = "***";
    } else if (value.isString() || value.isBool()) {
        value = maskSerial(value.asString());
    }
}

} // namespace

std::string maskedJsonText(Json::Value value, std::initializer_list<const char *> maskedMembers)
{
    if (value.isObject())
        for (const char *member : maskedMembers)
            if (value.isMember(member))
                maskValue(value[member]);
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    return Json::writeString(writer, value);
}

} // namespace farlink
