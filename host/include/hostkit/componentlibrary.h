#pragma once

#include "hostapi/componententry.h"

#include <QString>

// The component's shared library, loaded by path; its exported entry function and its
// version text are looked up.
class ComponentLibrary
{
public:
    // The library's file name. Given as the path, it is looked up on the program's
    // library search path, as the dynamic loader finds the program's own libraries: the
    // build's component folder in the build tree, the installed plug-in folder once
    // installed (both set as the programs' RUNPATH).
    static constexpr char kFileName[] = "libentglimmerix.so";

    ComponentLibrary() = default;
    ~ComponentLibrary();
    ComponentLibrary(const ComponentLibrary&) = delete;
    ComponentLibrary& operator=(const ComponentLibrary&) = delete;

    // A path (with a '/') is opened as it stands; a file name is looked up as above.
    bool load(const QString& path);
    bool isLoaded() const { return m_createComInstance != nullptr; }
    QString errorString() const { return m_error; }
    // The file the loader opened; empty before a load.
    QString filePath() const { return m_filePath; }
    // The library's version text ("1.0.0"); empty when it exports none.
    QString version() const { return m_version; }

    // KT_E_FAIL when the library is not loaded.
    KTRESULT createComInstance(const char* componentId, IUnk* outer, void** out) const;

private:
    // The version text and the opened file, once loaded.
    void readFacts();

    void* m_handle = nullptr;
    CreateComInstanceFn m_createComInstance = nullptr;
    QString m_error;
    QString m_filePath;
    QString m_version;
};
