#include "hostkit/componentlibrary.h"

#include <dlfcn.h>
#include <link.h>

#include <cstring>

namespace {

// A version text is a few characters; nothing longer is read.
constexpr std::size_t kVersionMaxLength = 64;

} // namespace

ComponentLibrary::~ComponentLibrary()
{
    if (m_handle)
        dlclose(m_handle);
}

bool ComponentLibrary::load(const QString& path)
{
    if (m_handle)
        return isLoaded();
    // RTLD_NODELETE: the component's objects (and Qt's records of its meta-objects)
    // may outlive our handle, so its code stays mapped until the process ends.
    m_handle = dlopen(path.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!m_handle) {
        m_error = QString::fromLocal8Bit(dlerror());
        return false;
    }
    m_createComInstance = reinterpret_cast<CreateComInstanceFn>(dlsym(m_handle, kCreateComInstanceSymbol));
    if (!m_createComInstance) {
        m_error = QString::fromLocal8Bit(dlerror());
        dlclose(m_handle);
        m_handle = nullptr;
        return false;
    }
    readFacts();
    return true;
}

void ComponentLibrary::readFacts()
{
    const auto* version = static_cast<const char*>(dlsym(m_handle, kComponentVersionSymbol));
    m_version =
        version ? QString::fromLatin1(version, static_cast<qsizetype>(strnlen(version, kVersionMaxLength))) : QString();
    link_map* map = nullptr;
    m_filePath = dlinfo(m_handle, RTLD_DI_LINKMAP, &map) == 0 && map ? QString::fromLocal8Bit(map->l_name) : QString();
}

KTRESULT ComponentLibrary::createComInstance(const char* componentId, IUnk* outer, void** out) const
{
    return m_createComInstance ? m_createComInstance(componentId, outer, out) : KT_E_FAIL;
}
