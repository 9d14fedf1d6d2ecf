/*
 * Holds the current channel ids; only changeSubChannel signals, after storing the id listeners may
 * read.
 */
#include "hostkit/channelmodel.h"

void HostChannelModel::setChannel(std::uint32_t channelId, std::uint32_t subChannelId)
{
    m_channelId = channelId;
    m_subChannelId = subChannelId;
}

void HostChannelModel::changeSubChannel(std::uint32_t subChannelId)
{
    m_subChannelId = subChannelId;
    m_subChannelChanged(subChannelId);
}
