/*
 * Keeps a singer and a noble level per user in an open-addressing hash table with linear probing.
 * Two parallel arrays share one index: m_slots holds the uid and levels, m_state tells whether the
 * slot is taken and which levels were set. The setters go through slotFor, which may grow the
 * table, and the getters through find, which never does. Entries are not removed singly, so a
 * probe can stop at the first empty slot.
 */
#include "userleveltable.h"

namespace {

constexpr std::size_t kFirstCapacity = 16;

// Consecutive user ids must not crowd into consecutive slots.
std::size_t mix(UID_T uid)
{
    std::uint64_t x = uid;
    // The shifts bring high bits down into the low ones, the part that probe's mask keeps.
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ULL;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebULL;
    x ^= x >> 31;
    return static_cast<std::size_t>(x);
}

} // namespace

void UserLevelTable::setSingerLevel(UID_T uid, int level)
{
    const std::size_t i = slotFor(uid);
    m_slots[i].singer = level;
    m_state[i] |= kSinger;
}

void UserLevelTable::setNobleLevel(UID_T uid, int level)
{
    const std::size_t i = slotFor(uid);
    m_slots[i].noble = level;
    m_state[i] |= kNoble;
}

int UserLevelTable::singerLevel(UID_T uid) const
{
    const std::ptrdiff_t i = find(uid);
    // A level never set reads as 0, just like a stored 0; hasSingerLevel tells them apart.
    return i >= 0 && (m_state[i] & kSinger) ? m_slots[i].singer : 0;
}

int UserLevelTable::nobleLevel(UID_T uid) const
{
    const std::ptrdiff_t i = find(uid);
    return i >= 0 && (m_state[i] & kNoble) ? m_slots[i].noble : 0;
}

bool UserLevelTable::hasSingerLevel(UID_T uid) const
{
    const std::ptrdiff_t i = find(uid);
    return i >= 0 && (m_state[i] & kSinger);
}

bool UserLevelTable::hasNobleLevel(UID_T uid) const
{
    const std::ptrdiff_t i = find(uid);
    return i >= 0 && (m_state[i] & kNoble);
}

void UserLevelTable::clear()
{
    m_slots.reset();
    m_state.reset();
    m_capacity = 0;
    m_size = 0;
}

std::size_t UserLevelTable::bytesHeld() const
{
    return m_capacity * (sizeof(Slot) + sizeof(std::uint8_t));
}

std::size_t UserLevelTable::probe(UID_T uid) const
{
    // Works as a modulo because the capacity is a power of two, 16 doubled. The table must have
    // storage and an empty slot, or the loop would not end.
    const std::size_t mask = m_capacity - 1;
    std::size_t i = mix(uid) & mask;
    while (m_state[i] != kEmpty && m_slots[i].uid != uid)
        i = (i + 1) & mask;
    return i;
}

std::ptrdiff_t UserLevelTable::find(UID_T uid) const
{
    if (m_capacity == 0)
        return -1;
    const std::size_t i = probe(uid);
    return m_state[i] == kEmpty ? -1 : static_cast<std::ptrdiff_t>(i);
}

std::size_t UserLevelTable::slotFor(UID_T uid)
{
    // At most four slots in five are used, so a probe stays short.
    if ((m_size + 1) * 5 > m_capacity * 4)
        grow();
    const std::size_t i = probe(uid);
    if (m_state[i] == kEmpty) {
        m_slots[i] = Slot{uid, 0, 0};
        // Marks the slot as taken before any level is set; the setters then add their own flag.
        m_state[i] = kUsed;
        ++m_size;
    }
    return i;
}

void UserLevelTable::grow()
{
    const std::size_t oldCapacity = m_capacity;
    std::unique_ptr<Slot[]> oldSlots = std::move(m_slots);
    std::unique_ptr<std::uint8_t[]> oldState = std::move(m_state);
    m_capacity = oldCapacity == 0 ? kFirstCapacity : oldCapacity * 2;
    m_slots.reset(new Slot[m_capacity]);
    m_state.reset(new std::uint8_t[m_capacity]()); // every slot empty
    for (std::size_t i = 0; i < oldCapacity; ++i) {
        if (oldState[i] == kEmpty)
            continue;
        // The mask has changed, so each entry is probed afresh instead of keeping its old index.
        const std::size_t j = probe(oldSlots[i].uid);
        m_slots[j] = oldSlots[i];
        m_state[j] = oldState[i];
    }
}
