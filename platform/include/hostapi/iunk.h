#pragma once

// The base of the host's reference-counted component model. Host and component are
// built separately and meet only through these abstract classes, so the order of the
// virtual operations (their slots) is part of the contract: never reorder them.
//
// Interfaces declare no virtual destructor (it would take vtable slots); objects are
// freed by their own release(). The destructors are protected so nobody deletes
// through an interface pointer.

#include <cstdint>
#include <cstring>

// A user id.
using UID_T = std::uint64_t;

// An interface or component identifier: a NUL-terminated text such as "IUnk_UUID".
using KTIID = const char*;

// Two identifiers are equal when they are the same pointer or their texts are equal.
inline bool isSameKtId(KTIID a, KTIID b)
{
    return a == b || (a != nullptr && b != nullptr && std::strcmp(a, b) == 0);
}

inline constexpr char IUnk_UUID[] = "IUnk_UUID";

class IUnk
{
public:
    virtual void addRef() = 0;
    virtual void release() = 0;
    // On success *out holds a new reference to the interface asked for; otherwise
    // *out is null and the answer is false.
    virtual bool queryInterface(KTIID iid, void** out) = 0;
    // Reserved by the host's model; implementations answer 0.
    virtual std::int32_t reserved() = 0;

    static KTIID iid() { return IUnk_UUID; }

protected:
    ~IUnk() = default;
};
