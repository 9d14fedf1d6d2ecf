#pragma once

// Interfaces of the host's buddy service ("com.zq.imgroupservice").

#include "hostapi/comptr.h"
#include "ktbase/sigslot.h"

#include <string>

inline constexpr char IZQBuddyList_UUID[] = "IZQBuddyList_UUID";
inline constexpr char IPropBagWrapper_UUID[] = "IPropBagWrapper_UUID";

// Named text properties of one user (e.g. L"imid").
class IPropBagWrapper : public IUnk
{
public:
    // The property's text; empty when absent.
    virtual std::wstring getString(const std::wstring& name) = 0;

    static KTIID iid() { return IPropBagWrapper_UUID; }

protected:
    ~IPropBagWrapper() = default;
};

class IZQBuddyList : public IUnk
{
public:
    // Answered later by userInfoSignal.
    virtual void requestUserInfo(UID_T uid, std::uint32_t flags) = 0;
    // (user, the user's properties)
    virtual sigslot::signal2<UID_T, comptr<IPropBagWrapper>>& userInfoSignal() = 0;

    static KTIID iid() { return IZQBuddyList_UUID; }

protected:
    ~IZQBuddyList() = default;
};
