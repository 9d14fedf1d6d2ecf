#pragma once

#include "hostapi/iunk.h"

#include <cstddef>
#include <utility>

// Holds one reference to a host interface. Copying adds a reference, reset and
// destruction release it; adopt() and queryFrom() take over a reference that was
// already added (the result of queryInterface) without adding another.
template <class T>
class comptr
{
public:
    comptr() = default;
    comptr(std::nullptr_t) {}
    // Shares a raw pointer: adds a reference.
    explicit comptr(T* p)
        : m_p(p)
    {
        if (m_p)
            m_p->addRef();
    }
    comptr(const comptr& other)
        : comptr(other.m_p)
    {
    }
    comptr(comptr&& other) noexcept
        : m_p(std::exchange(other.m_p, nullptr))
    {
    }
    ~comptr() { reset(); }

    comptr& operator=(const comptr& other)
    {
        if (this != &other)
            comptr(other).swap(*this);
        return *this;
    }
    comptr& operator=(comptr&& other) noexcept
    {
        comptr(std::move(other)).swap(*this);
        return *this;
    }
    comptr& operator=(std::nullptr_t)
    {
        reset();
        return *this;
    }

    void reset()
    {
        if (T* p = std::exchange(m_p, nullptr))
            p->release();
    }

    // Takes over a reference the caller already owns.
    void adopt(T* p)
    {
        reset();
        m_p = p;
    }

    // Gives up the reference without releasing it.
    T* detach() { return std::exchange(m_p, nullptr); }

    // Replaces the held reference with source's T interface; false (and null) when
    // source is null or does not answer it.
    // source may be the object held here: the old reference goes only after the query.
    bool queryFrom(IUnk* source, KTIID iid = T::iid())
    {
        void* raw = nullptr;
        const bool found = source && source->queryInterface(iid, &raw) && raw;
        adopt(found ? static_cast<T*>(raw) : nullptr);
        return found;
    }

    void swap(comptr& other) noexcept { std::swap(m_p, other.m_p); }

    T* get() const { return m_p; }
    T* operator->() const { return m_p; }
    T& operator*() const { return *m_p; }
    explicit operator bool() const { return m_p != nullptr; }

    friend bool operator==(const comptr& a, const comptr& b) { return a.m_p == b.m_p; }
    friend bool operator!=(const comptr& a, const comptr& b) { return a.m_p != b.m_p; }
    friend bool operator==(const comptr& a, std::nullptr_t) { return a.m_p == nullptr; }
    friend bool operator!=(const comptr& a, std::nullptr_t) { return a.m_p != nullptr; }

private:
    T* m_p = nullptr;
};

// A new comptr holding source's T interface, or null.
template <class T>
comptr<T> comptr_query(IUnk* source, KTIID iid = T::iid())
{
    comptr<T> result;
    result.queryFrom(source, iid);
    return result;
}
