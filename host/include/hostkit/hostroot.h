#pragma once

#include "hostkit/comobject.h"

#include "hostapi/comptr.h"
#include "hostapi/comroot.h"

#include <functional>
#include <map>
#include <string>

// The host's root context: a registry of named services (getService), factories of
// services made anew per call (createService), and the component information.
class HostRoot : public ComObject<IKTComRoot, IKTComponentMiscInfo, IKTComponentLevel>
{
public:
    using Factory = std::function<comptr<IUnk>()>;

    std::int32_t createService(const char* serviceId, std::uint32_t flags, IUnk** out) override;
    bool getService(IUnk** out, const char* serviceId) override;
    std::uint32_t getVersion() override { return m_version; }
    std::uint32_t getComponentId() override { return m_componentId; }

    void setService(const std::string& serviceId, comptr<IUnk> service);
    // Withholds a service: getService then answers null for it.
    void removeService(const std::string& serviceId);
    comptr<IUnk> service(const std::string& serviceId) const;
    void setServiceFactory(const std::string& serviceId, Factory factory);

    void setComponentInfo(std::uint32_t componentId, std::uint32_t version);
    // Whether queryInterface answers IKTComponentMiscInfo / IKTComponentLevel.
    void setComponentInfoAvailable(bool miscInfo, bool level);

    // Calls per service id (getService and createService together).
    int lookups(const std::string& serviceId) const;

protected:
    void* findInterface(KTIID iid) override;

private:
    std::map<std::string, comptr<IUnk>> m_services;
    std::map<std::string, Factory> m_factories;
    std::map<std::string, int> m_lookups;
    std::uint32_t m_componentId = 0;
    std::uint32_t m_version = 0;
    bool m_miscInfoAvailable = true;
    bool m_levelAvailable = true;
};
