#pragma once

// A map kept as one vector sorted by key. The records of the answers carry a handful of
// numbered properties each; one block for all of them instead of a node per entry keeps
// decoding cheap. It offers the std::map operations the readers, writers and consumers use,
// with std::map's rules: ascending key order, and inserting a key already present keeps the
// value there (operator[] and assignment through it replace it).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace sox {

template <class K, class V>
class FlatMap
{
public:
    using key_type = K;
    using mapped_type = V;
    using value_type = std::pair<K, V>;
    using size_type = std::size_t;
    using iterator = typename std::vector<value_type>::iterator;
    using const_iterator = typename std::vector<value_type>::const_iterator;

    FlatMap() = default;
    FlatMap(std::initializer_list<value_type> entries)
    {
        m_entries.reserve(entries.size());
        for (const value_type& e : entries)
            insert(e);
    }
    // Implicit, so that code building records from a std::map keeps working.
    FlatMap(const std::map<K, V>& m)
        : m_entries(m.begin(), m.end())
    {
    }

    iterator begin() { return m_entries.begin(); }
    iterator end() { return m_entries.end(); }
    const_iterator begin() const { return m_entries.begin(); }
    const_iterator end() const { return m_entries.end(); }
    const_iterator cbegin() const { return m_entries.cbegin(); }
    const_iterator cend() const { return m_entries.cend(); }

    bool empty() const { return m_entries.empty(); }
    size_type size() const { return m_entries.size(); }
    void reserve(size_type n) { m_entries.reserve(n); }
    void clear() { m_entries.clear(); }

    iterator lower_bound(const K& key) { return std::lower_bound(m_entries.begin(), m_entries.end(), key, keyLess); }
    const_iterator lower_bound(const K& key) const
    {
        return std::lower_bound(m_entries.begin(), m_entries.end(), key, keyLess);
    }
    iterator find(const K& key)
    {
        const iterator it = lower_bound(key);
        return it != end() && !(key < it->first) ? it : end();
    }
    const_iterator find(const K& key) const
    {
        const const_iterator it = lower_bound(key);
        return it != end() && !(key < it->first) ? it : end();
    }
    size_type count(const K& key) const { return find(key) == end() ? 0 : 1; }

    V& at(const K& key)
    {
        const iterator it = find(key);
        if (it == end())
            throw std::out_of_range("FlatMap::at");
        return it->second;
    }
    const V& at(const K& key) const
    {
        const const_iterator it = find(key);
        if (it == end())
            throw std::out_of_range("FlatMap::at");
        return it->second;
    }
    V& operator[](const K& key)
    {
        iterator it = lower_bound(key);
        if (it == end() || key < it->first)
            it = m_entries.emplace(it, key, V{});
        return it->second;
    }

    std::pair<iterator, bool> insert(value_type entry)
    {
        const iterator it = lower_bound(entry.first);
        if (it != end() && !(entry.first < it->first))
            return {it, false};
        return {m_entries.insert(it, std::move(entry)), true};
    }
    // The hint is only a shortcut: an entry past the last key is appended.
    iterator insert(const_iterator hint, value_type entry)
    {
        if (hint == cend() && (empty() || m_entries.back().first < entry.first)) {
            m_entries.push_back(std::move(entry));
            return std::prev(end());
        }
        return insert(std::move(entry)).first;
    }
    template <class... Args>
    std::pair<iterator, bool> emplace(Args&&... args)
    {
        return insert(value_type(std::forward<Args>(args)...));
    }
    template <class... Args>
    iterator emplace_hint(const_iterator hint, Args&&... args)
    {
        return insert(hint, value_type(std::forward<Args>(args)...));
    }

    iterator erase(const_iterator pos) { return m_entries.erase(pos); }
    size_type erase(const K& key)
    {
        const iterator it = find(key);
        if (it == end())
            return 0;
        m_entries.erase(it);
        return 1;
    }

    // For readers: appends without ordering; finishReading() restores the order afterwards.
    template <class... Args>
    void appendUnordered(Args&&... args)
    {
        m_entries.emplace_back(std::forward<Args>(args)...);
    }
    // Sorts what appendUnordered added and drops later duplicates, so that the first entry
    // of a key wins. A stable sort keeps arrival order among equal keys and stays n log n
    // whatever order a peer sends.
    void finishReading()
    {
        const auto ordered = [](const value_type& a, const value_type& b) { return a.first < b.first; };
        if (!std::is_sorted(m_entries.begin(), m_entries.end(), ordered))
            std::stable_sort(m_entries.begin(), m_entries.end(), ordered);
        const auto same = [](const value_type& a, const value_type& b) { return !(a.first < b.first); };
        m_entries.erase(std::unique(m_entries.begin(), m_entries.end(), same), m_entries.end());
    }

    friend bool operator==(const FlatMap& a, const FlatMap& b) { return a.m_entries == b.m_entries; }
    friend bool operator!=(const FlatMap& a, const FlatMap& b) { return !(a == b); }

private:
    static bool keyLess(const value_type& e, const K& key) { return e.first < key; }

    std::vector<value_type> m_entries;
};

// Numbered properties of an answer record.
using PropertyMap = FlatMap<std::uint32_t, std::string>;

} // namespace sox
