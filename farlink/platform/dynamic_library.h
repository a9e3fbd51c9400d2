#pragma once
// Loading a shared library by file name and looking its exports up by name.
#include <string>

namespace farlink::platform {

class DynamicLibrary
{
public:
    DynamicLibrary() = default;
    ~DynamicLibrary();
    DynamicLibrary(const DynamicLibrary &) = delete;
    DynamicLibrary &operator=(const DynamicLibrary &) = delete;

    bool open(const std::string &fileName);
    void close();
    bool isOpen() const { return m_handle != nullptr; }
    // Null when the library is not open or has no such export.
    void *symbol(const char *name) const;
    // The loader's message for the last failure.
    const std::string &errorText() const { return m_error; }

private:
    void *m_handle = nullptr;
    std::string m_error;
};

} // namespace farlink::platform
