#include "hostkit/componentlibrary.h"

#include <dlfcn.h>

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
    return true;
}

KTRESULT ComponentLibrary::createComInstance(const char* componentId, IUnk* outer, void** out) const
{
    return m_createComInstance ? m_createComInstance(componentId, outer, out) : KT_E_FAIL;
}
