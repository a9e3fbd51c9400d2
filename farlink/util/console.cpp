/*
 * Writes formatted diagnostic text to standard output through one variadic function.
 */
#include "farlink/util/console.h"

#include <cstdarg>
#include <cstdio>

namespace farlink {

void logConsole(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    std::vfprintf(stdout, format, args);
    va_end(args);
}

} // namespace farlink
