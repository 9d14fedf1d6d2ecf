#pragma once

#include "globaldef.h"

#include <cstddef>
#include <cstdint>
#include <memory>

// The singer and noble levels that the host's user list gave for each user of the
// channel, both in one open-addressed table. A channel may hold 100,000 users, every
// painted row stores a level, and the leave drops them all: one slot of 17 bytes per
// user (instead of a tree node per level and user) and two frees at the leave.
class UserLevelTable
{
public:
    UserLevelTable() = default;
    UserLevelTable(const UserLevelTable&) = delete;
    UserLevelTable& operator=(const UserLevelTable&) = delete;

    // Stores or replaces the level; a singer level may be 0 and is still stored.
    void setSingerLevel(UID_T uid, int level);
    void setNobleLevel(UID_T uid, int level);

    // 0 when none was stored.
    int singerLevel(UID_T uid) const;
    int nobleLevel(UID_T uid) const;
    bool hasSingerLevel(UID_T uid) const;
    bool hasNobleLevel(UID_T uid) const;

    // Users with at least one level.
    int size() const { return static_cast<int>(m_size); }
    // Forgets every user and frees the table.
    void clear();
    // Heap bytes the table holds.
    std::size_t bytesHeld() const;

    // f(uid, hasSinger, singerLevel, hasNoble, nobleLevel) for every user, in no order.
    template <class F>
    void forEach(F f) const
    {
        for (std::size_t i = 0; i < m_capacity; ++i) {
            if (m_state[i] != kEmpty) {
                const Slot& slot = m_slots[i];
                f(slot.uid, (m_state[i] & kSinger) != 0, slot.singer, (m_state[i] & kNoble) != 0, slot.noble);
            }
        }
    }

private:
    struct Slot
    {
        UID_T uid;
        std::int32_t singer;
        std::int32_t noble;
    };
    static constexpr std::uint8_t kEmpty = 0;
    static constexpr std::uint8_t kUsed = 1;
    static constexpr std::uint8_t kSinger = 2;
    static constexpr std::uint8_t kNoble = 4;

    // The slot of uid, or the empty slot where it would go; capacity must be non-zero.
    std::size_t probe(UID_T uid) const;
    // The slot of uid, made when missing.
    std::size_t slotFor(UID_T uid);
    // -1 when uid has no slot.
    std::ptrdiff_t find(UID_T uid) const;
    void grow();

    std::unique_ptr<Slot[]> m_slots;
    std::unique_ptr<std::uint8_t[]> m_state;
    std::size_t m_capacity = 0; // a power of two, or 0
    std::size_t m_size = 0;
};
