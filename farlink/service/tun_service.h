#pragma once
// The tunnel library's exported entry points, callable by file-name lookup.
#include <cstdint>

extern "C" {

// The web listener's port, or -1 no serial, -2 bad JSON, -3 web port busy, -4 bad relay or Samba port busy.
__attribute__((visibility("default"))) int32_t StartTunService(const char *pJson, const char *pIniPath);
// True when a session was running and has been stopped.
__attribute__((visibility("default"))) bool StopTunService();
// Writes the status text ("{}" without a session); the buffer must hold it all.
__attribute__((visibility("default"))) bool GetTunInfos(char *pInfos);
// The same with the buffer's size: false, and an empty text, when the report does not fit.
__attribute__((visibility("default"))) bool GetTunInfosSized(char *pInfos, uint32_t size);
}

namespace farlink {

// Where the library looks for its ini file when the caller names none: the
// application's data folder, never the current directory.
const char *defaultIniPath();

} // namespace farlink
