#pragma once

#include "hostapi/componententry.h"

#include <QString>

// The component's shared library, loaded by path; only its exported entry function
// is looked up.
class ComponentLibrary
{
public:
    ComponentLibrary() = default;
    ~ComponentLibrary();
    ComponentLibrary(const ComponentLibrary&) = delete;
    ComponentLibrary& operator=(const ComponentLibrary&) = delete;

    bool load(const QString& path);
    bool isLoaded() const { return m_createComInstance != nullptr; }
    QString errorString() const { return m_error; }

    // KT_E_FAIL when the library is not loaded.
    KTRESULT createComInstance(const char* componentId, IUnk* outer, void** out) const;

private:
    void* m_handle = nullptr;
    CreateComInstanceFn m_createComInstance = nullptr;
    QString m_error;
};
