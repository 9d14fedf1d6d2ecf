#pragma once

// Container marshalling: a 32-bit element count, then the elements. Readers insert each
// element as it comes, so of two equal keys in a map or set the first one wins.

#include "protocol/flatmap.h"
#include "protocol/packet.h"

#include <list>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace sox {

inline void packElement(Pack& p, std::uint16_t v)
{
    p.push_uint16(v);
}
inline void packElement(Pack& p, std::uint32_t v)
{
    p.push_uint32(v);
}
inline void packElement(Pack& p, const std::string& s)
{
    p.push_varstr(s);
}
inline void packElement(Pack& p, const Marshallable& m)
{
    m.marshal(p);
}

inline void unpackElement(Unpack& up, std::uint16_t& v)
{
    v = static_cast<std::uint16_t>(up.pop_uint16());
}
inline void unpackElement(Unpack& up, std::uint32_t& v)
{
    v = up.pop_uint32();
}
inline void unpackElement(Unpack& up, std::string& s)
{
    s = up.pop_varstr();
}
// A view into the bytes being read, for records read in place.
inline void unpackElement(Unpack& up, std::string_view& s)
{
    s = up.pop_varstr_view();
}
inline void unpackElement(Unpack& up, Marshallable& m)
{
    m.unmarshal(up);
}

template <class A, class B>
void packElement(Pack& p, const std::pair<A, B>& e);
template <class K, class V>
void packElement(Pack& p, const std::map<K, V>& m);
template <class A, class B>
void unpackElement(Unpack& up, std::pair<A, B>& e);
template <class K, class V>
void unpackElement(Unpack& up, std::map<K, V>& m);
template <class K, class V>
void packElement(Pack& p, const FlatMap<K, V>& m);
template <class K, class V>
void unpackElement(Unpack& up, FlatMap<K, V>& m);

template <class Container>
void marshal_container(Pack& p, const Container& c)
{
    p.push_uint32(static_cast<std::uint32_t>(c.size()));
    for (const auto& e : c)
        packElement(p, e);
}

template <class K, class V>
void unmarshal_container(Unpack& up, std::map<K, V>& m)
{
    for (std::uint32_t count = up.pop_uint32(); count > 0; --count) {
        K key{};
        unpackElement(up, key);
        if constexpr (std::is_same_v<V, std::string>) {
            // Straight from the input into the node: no temporary string to move.
            const std::string_view value = up.pop_varstr_view();
            m.emplace_hint(m.end(), std::piecewise_construct, std::forward_as_tuple(std::move(key)),
                           std::forward_as_tuple(value));
        } else {
            V value{};
            unpackElement(up, value);
            m.emplace_hint(m.end(), std::move(key), std::move(value));
        }
    }
}

// A map entry takes at least a 4-byte key and a 2-byte value length; the reserve is capped
// like a vector's so that a burst of tiny entries cannot make it large before they are read.
constexpr std::size_t kMinMapEntryBytes = 6;
constexpr std::size_t kMaxMapReserve = 1024;

template <class K, class V>
void unmarshal_container(Unpack& up, FlatMap<K, V>& m)
{
    std::uint32_t count = up.pop_uint32();
    std::size_t bounded = up.size() / kMinMapEntryBytes;
    bounded = bounded < kMaxMapReserve ? bounded : kMaxMapReserve;
    m.reserve(m.size() + (count < bounded ? count : bounded));
    try {
        for (; count > 0; --count) {
            K key{};
            unpackElement(up, key);
            if constexpr (std::is_same_v<V, std::string>) {
                const std::string_view value = up.pop_varstr_view();
                m.appendUnordered(std::piecewise_construct, std::forward_as_tuple(std::move(key)),
                                  std::forward_as_tuple(value));
            } else {
                V value{};
                unpackElement(up, value);
                m.appendUnordered(std::move(key), std::move(value));
            }
        }
    } catch (...) {
        // What was read before the fault stays, in order, as a std::map would keep it.
        m.finishReading();
        throw;
    }
    m.finishReading();
}

template <class K>
void unmarshal_container(Unpack& up, std::set<K>& s)
{
    for (std::uint32_t count = up.pop_uint32(); count > 0; --count) {
        K e{};
        unpackElement(up, e);
        s.insert(s.end(), std::move(e));
    }
}

// Every vector element of the catalogue takes at least 4 bytes on the wire, so this many
// elements are all the remaining bytes could hold, whatever count the peer claims.
constexpr std::size_t kMinVectorElementBytes = 4;
constexpr std::size_t kMaxVectorReserve = 1024;

template <class T>
void unmarshal_container(Unpack& up, std::vector<T>& v)
{
    std::uint32_t count = up.pop_uint32();
    std::size_t bounded = up.size() / kMinVectorElementBytes;
    bounded = bounded < kMaxVectorReserve ? bounded : kMaxVectorReserve;
    v.reserve(v.size() + (count < bounded ? count : bounded));
    for (; count > 0; --count) {
        if constexpr (std::is_same_v<T, std::pair<std::string, std::string>>) {
            const std::string_view first = up.pop_varstr_view();
            const std::string_view second = up.pop_varstr_view();
            v.emplace_back(std::piecewise_construct, std::forward_as_tuple(first), std::forward_as_tuple(second));
        } else {
            T e{};
            unpackElement(up, e);
            v.push_back(std::move(e));
        }
    }
}

template <class T>
void unmarshal_container(Unpack& up, std::list<T>& l)
{
    for (std::uint32_t count = up.pop_uint32(); count > 0; --count) {
        T e{};
        unpackElement(up, e);
        l.push_back(std::move(e));
    }
}

template <class A, class B>
void packElement(Pack& p, const std::pair<A, B>& e)
{
    packElement(p, e.first);
    packElement(p, e.second);
}

template <class K, class V>
void packElement(Pack& p, const std::map<K, V>& m)
{
    marshal_container(p, m);
}

template <class K, class V>
void packElement(Pack& p, const FlatMap<K, V>& m)
{
    marshal_container(p, m);
}

template <class A, class B>
void unpackElement(Unpack& up, std::pair<A, B>& e)
{
    unpackElement(up, e.first);
    unpackElement(up, e.second);
}

template <class K, class V>
void unpackElement(Unpack& up, std::map<K, V>& m)
{
    unmarshal_container(up, m);
}

template <class K, class V>
void unpackElement(Unpack& up, FlatMap<K, V>& m)
{
    unmarshal_container(up, m);
}

} // namespace sox
