/*
 * Looks up services by id for the component. getService hands out one shared object, createService
 * asks a factory for a new one, and the two tables are separate: an id set in one is not found in
 * the other. Both calls count lookups in the same table, which tests can read through lookups().
 */
#include "hostkit/hostroot.h"

#include "hostapi/componententry.h"

std::int32_t HostRoot::createService(const char* serviceId, std::uint32_t, IUnk** out)
{
    if (!out)
        return KT_E_POINTER;
    *out = nullptr;
    if (!serviceId)
        return KT_E_FAIL;
    // Counted before the search, so requests for unknown ids show up too.
    ++m_lookups[serviceId];
    const auto factory = m_factories.find(serviceId);
    if (factory == m_factories.end())
        return KT_E_FAIL;
    comptr<IUnk> made = factory->second();
    if (!made)
        return KT_E_FAIL;
    *out = made.detach();
    return KT_S_OK;
}

bool HostRoot::getService(IUnk** out, const char* serviceId)
{
    if (!out)
        return false;
    *out = nullptr;
    if (!serviceId)
        return false;
    ++m_lookups[serviceId];
    const auto found = m_services.find(serviceId);
    // A service registered as null counts as absent.
    if (found == m_services.end() || !found->second)
        return false;
    // The copy gives the caller a reference of its own; the table keeps its one.
    comptr<IUnk> shared = found->second;
    *out = shared.detach();
    return true;
}

void HostRoot::setService(const std::string& serviceId, comptr<IUnk> service)
{
    m_services[serviceId] = std::move(service);
}

void HostRoot::removeService(const std::string& serviceId)
{
    m_services.erase(serviceId);
}

comptr<IUnk> HostRoot::service(const std::string& serviceId) const
{
    const auto found = m_services.find(serviceId);
    return found == m_services.end() ? comptr<IUnk>() : found->second;
}

void HostRoot::setServiceFactory(const std::string& serviceId, Factory factory)
{
    m_factories[serviceId] = std::move(factory);
}

void HostRoot::setComponentInfo(std::uint32_t componentId, std::uint32_t version)
{
    m_componentId = componentId;
    m_version = version;
}

void HostRoot::setComponentInfoAvailable(bool miscInfo, bool level)
{
    m_miscInfoAvailable = miscInfo;
    m_levelAvailable = level;
}

int HostRoot::lookups(const std::string& serviceId) const
{
    const auto found = m_lookups.find(serviceId);
    return found == m_lookups.end() ? 0 : found->second;
}

void* HostRoot::findInterface(KTIID iid)
{
    // Reports a switched-off interface as unsupported, though the object still implements it.
    if ((!m_miscInfoAvailable && isSameKtId(iid, IKTComponentMiscInfo_UUID))
        || (!m_levelAvailable && isSameKtId(iid, IKTComponentLevel_UUID)))
        return nullptr;
    return ComObject::findInterface(iid);
}
