#pragma once

// The component's side of the boundary: the exported entry function and the
// interfaces the host calls on the component.

#include "hostapi/iunk.h"

class IKTComRoot;

// COM-style 32-bit result codes of the exported function.
using KTRESULT = std::int32_t;
inline constexpr KTRESULT KT_S_OK = 0;
inline constexpr KTRESULT KT_E_FAIL = static_cast<KTRESULT>(0x80004005u);
inline constexpr KTRESULT KT_E_POINTER = static_cast<KTRESULT>(0x80004003u);
inline constexpr KTRESULT KT_E_NOAGGREGATION = static_cast<KTRESULT>(0x80040110u);
inline constexpr KTRESULT KT_E_OUTOFMEMORY = static_cast<KTRESULT>(0x8007000eu);

// The exported function, looked up by this undecorated name:
// (component identifier, aggregation pointer, out interface pointer).
extern "C" {
typedef KTRESULT (*CreateComInstanceFn)(const char* componentId, IUnk* outer, void** out);
}
inline constexpr char kCreateComInstanceSymbol[] = "createComInstance";

// The component's version as text ("1.0.0"): an exported, NUL-terminated array of char
// beside the entry function, read with dlsym once the library is loaded. The exported
// function stays the one above.
inline constexpr char kComponentVersionSymbol[] = "entglimmerix_version";

inline constexpr char IKTComponentEntry_UUID[] = "IKTComponentEntry_UUID";
inline constexpr char IEntGlimmerix_UUID[] = "IEntGlimmerix_UUID";

class IKTComponentEntry : public IUnk
{
public:
    // The second argument is not read by the component.
    virtual bool onLoad(IKTComRoot* root, std::uint32_t reserved) = 0;
    virtual bool onUnLoad(std::uint32_t reserved) = 0;

    static KTIID iid() { return IKTComponentEntry_UUID; }

protected:
    ~IKTComponentEntry() = default;
};

class IEntGlimmerix : public IKTComponentEntry
{
public:
    static KTIID iid() { return IEntGlimmerix_UUID; }

protected:
    ~IEntGlimmerix() = default;
};
