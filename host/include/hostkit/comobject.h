#pragma once

#include "hostapi/iunk.h"

#include <set>
#include <string>
#include <tuple>

// Interfaces a host object withholds: queryInterface answers null for them, as a host
// without that interface would (the scenarios' "withhold" step). Reached from any
// IUnk of a host object with dynamic_cast.
class InterfaceWithholding
{
public:
    void setWithheld(const std::string& iid, bool withheld)
    {
        if (withheld)
            m_withheld.insert(iid);
        else
            m_withheld.erase(iid);
    }
    bool isWithheld(KTIID iid) const { return iid && !m_withheld.empty() && m_withheld.count(iid) != 0; }

protected:
    ~InterfaceWithholding() = default;

private:
    std::set<std::string> m_withheld;
};

// Reference counting and interface lookup for host objects implementing one or more
// interfaces. An object starts with no reference; the first comptr takes one, and
// the last release frees it. queryInterface answers "IUnk_UUID" (the first
// interface) and each listed interface's iid(); a subclass that answers more
// overrides findInterface.
template <class... Interfaces>
class ComObject : public Interfaces..., public InterfaceWithholding
{
public:
    ComObject() = default;
    ComObject(const ComObject&) = delete;
    ComObject& operator=(const ComObject&) = delete;
    virtual ~ComObject() = default;

    void addRef() override { ++m_refCount; }
    void release() override
    {
        if (--m_refCount == 0)
            delete this;
    }
    std::int32_t reserved() override { return 0; }

    bool queryInterface(KTIID iid, void** out) override
    {
        if (!out)
            return false;
        *out = isWithheld(iid) ? nullptr : findInterface(iid);
        if (!*out)
            return false;
        addRef();
        return true;
    }

    int refCount() const { return m_refCount; }

protected:
    virtual void* findInterface(KTIID iid)
    {
        using First = std::tuple_element_t<0, std::tuple<Interfaces...>>;
        if (isSameKtId(iid, IUnk_UUID))
            return static_cast<IUnk*>(static_cast<First*>(this));
        void* found = nullptr;
        const auto match = [&](auto* part, KTIID partIid) {
            if (!found && isSameKtId(iid, partIid))
                found = part;
        };
        (match(static_cast<Interfaces*>(this), Interfaces::iid()), ...);
        return found;
    }

private:
    int m_refCount = 0;
};
