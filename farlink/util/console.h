#pragma once
// printf-style diagnostic line on standard output: no time stamp, no lock,
// no line end of its own.
namespace farlink {

void logConsole(const char *format, ...) __attribute__((format(printf, 1, 2)));

} // namespace farlink
