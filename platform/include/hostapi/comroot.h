#pragma once

#include "hostapi/iunk.h"

inline constexpr char IKTComRoot_UUID[] = "IKTComRoot_UUID";
inline constexpr char IKTComponentMiscInfo_UUID[] = "IKTComponentMiscInfo_UUID";
inline constexpr char IKTComponentLevel_UUID[] = "IKTComponentLevel_UUID";

// The host's root context, handed to the component at load. Its own interfaces
// (component information) are reached through its queryInterface; the host's
// services through getService and createService.
class IKTComRoot : public IUnk
{
public:
    // A new service object of that id; *out holds a new reference. Answers 0 on
    // success. The second argument is 0 in every call the component makes.
    virtual std::int32_t createService(const char* serviceId, std::uint32_t flags, IUnk** out) = 0;
    // The named service; *out holds a new reference or null.
    virtual bool getService(IUnk** out, const char* serviceId) = 0;

    static KTIID iid() { return IKTComRoot_UUID; }

protected:
    ~IKTComRoot() = default;
};

class IKTComponentMiscInfo : public IUnk
{
public:
    virtual std::uint32_t getVersion() = 0;

    static KTIID iid() { return IKTComponentMiscInfo_UUID; }

protected:
    ~IKTComponentMiscInfo() = default;
};

class IKTComponentLevel : public IUnk
{
public:
    virtual std::uint32_t getComponentId() = 0;

    static KTIID iid() { return IKTComponentLevel_UUID; }

protected:
    ~IKTComponentLevel() = default;
};
