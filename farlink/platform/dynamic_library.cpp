/*
 * Wraps dlopen() so that one object holds at most one library and closes it on reopening or
 * destruction.
 */
#include "farlink/platform/dynamic_library.h"

#include <dlfcn.h>

namespace farlink::platform {

DynamicLibrary::~DynamicLibrary()
{
    close();
}

bool DynamicLibrary::open(const std::string &fileName)
{
    close();
    // RTLD_NOW makes unresolved function references fail here and not at a later call.
    m_handle = ::dlopen(fileName.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m_handle) {
        const char *message = ::dlerror();
        m_error = message ? message : "dlopen failed";
        return false;
    }
    m_error.clear();
    return true;
}

void DynamicLibrary::close()
{
    if (m_handle)
        ::dlclose(m_handle);
    m_handle = nullptr;
}

void *DynamicLibrary::symbol(const char *name) const
{
    return m_handle ? ::dlsym(m_handle, name) : nullptr;
}

} // namespace farlink::platform
