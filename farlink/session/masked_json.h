#pragma once
// JSON texts as the console shows them: written out again on one line, with
// the values of the named members masked whole ("***"), but for the serial
// ("nas_sn"), masked as the serial is everywhere.
#include <initializer_list>
#include <json/value.h>
#include <string>

namespace farlink {

// A masked member that is an array has each of its items masked.
std::string maskedJsonText(Json::Value value, std::initializer_list<const char *> maskedMembers);

} // namespace farlink
