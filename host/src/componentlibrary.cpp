#include "hostkit/componentlibrary.h"

#include <QFileInfo>
#include <QStringList>

#include <dlfcn.h>
#include <link.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// A version text is a few characters; nothing longer is read.
constexpr std::size_t kVersionMaxLength = 64;

// The folders the dynamic loader searches for the program's own libraries, in its order:
// LD_LIBRARY_PATH, the program's RUNPATH with $ORIGIN expanded, the system's. A plain
// dlopen of a file name would search the caller's RUNPATH, and under a sanitizer the
// caller is the sanitizer's runtime, which has none.
QStringList programLibraryPath()
{
    void* program = dlopen(nullptr, RTLD_NOW);
    if (!program)
        return {};
    QStringList folders;
    Dl_serinfo size{};
    if (dlinfo(program, RTLD_DI_SERINFOSIZE, &size) == 0) {
        const std::unique_ptr<Dl_serinfo, decltype(&std::free)> info(static_cast<Dl_serinfo*>(
                                                                         std::malloc(size.dls_size)),
                                                                     &std::free);
        if (info && dlinfo(program, RTLD_DI_SERINFOSIZE, info.get()) == 0
            && dlinfo(program, RTLD_DI_SERINFO, info.get()) == 0) {
            for (unsigned int i = 0; i < info->dls_cnt; ++i)
                folders << QString::fromLocal8Bit(info->dls_serpath[i].dls_name);
        }
    }
    dlclose(program);
    return folders;
}

// A path as it stands; a file name in the first folder of the program's library path
// that holds it, or as it stands when none does (dlopen then says why).
QString locate(const QString& path)
{
    if (path.contains(QLatin1Char('/')))
        return path;
    const QStringList folders = programLibraryPath();
    for (const QString& folder : folders) {
        const QString candidate = folder + QLatin1Char('/') + path;
        if (QFileInfo(candidate).isFile())
            return candidate;
    }
    return path;
}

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
    m_handle = dlopen(locate(path).toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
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
