#pragma once
// JSON texts as the console shows them: written out again on one line, with
// the texts of the named members masked as the device serial is and their
// numbers masked whole.
#include <initializer_list>
#include <json/value.h>
#include <string>

namespace farlink {

// A masked member that is an array has each of its items masked.
std::string maskedJsonText(Json::Value value, std::initializer_list<const char *> maskedMembers);

} // namespace farlink
