#pragma once

#include "hostapi/iunk.h"
#include "ktbase/sigslot.h"

// The channel the logged-in user is in, and the signals the host raises when that
// changes. Changing the state here raises nothing; the signals are raised by name so
// that a scenario can deliver a channel change through them, the named signals, or both.
class HostChannelModel
{
public:
    std::uint32_t channelId() const { return m_channelId; }
    std::uint32_t subChannelId() const { return m_subChannelId; }
    void setChannel(std::uint32_t channelId, std::uint32_t subChannelId);

    // Sets the sub-channel and raises subChannelChangedSignal with it.
    void changeSubChannel(std::uint32_t subChannelId);

    sigslot::signal1<std::uint32_t>& subChannelChanged() { return m_subChannelChanged; }
    sigslot::signal0<>& joined() { return m_joined; }
    sigslot::signal0<>& left() { return m_left; }

private:
    std::uint32_t m_channelId = 0;
    std::uint32_t m_subChannelId = 0;
    sigslot::signal1<std::uint32_t> m_subChannelChanged;
    sigslot::signal0<> m_joined;
    sigslot::signal0<> m_left;
};
