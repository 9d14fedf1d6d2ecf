/*
 * Asks about many users in one message: a set of user ids goes out, and a status number per user
 * id comes back.
 */
#pragma once

// The activity query, carried in a PAppActionEx 2013/14 (out) and 2013/15 (in).

#include <map>
#include <set>
#include <string>

#include "protocol/messagenumbers.h"
#include "protocol/packet.h"

namespace sox {

struct PActivityBatchQuerySingerInfoReq
{
    std::uint32_t act_id = kActivityId;
    // Being a set, it holds a user added twice once and iterates in ascending order.
    std::set<std::uint32_t> uids;
    std::map<std::string, std::string> extend;
    std::string extra;

    void marshal(Pack& p) const;
    std::string pack() const;
};

struct PActivityBatchQuerySingerInfoResp
{
    std::uint32_t act_id = 0;
    // Look users up with find(); operator[] would insert status 0 for an absent one.
    std::map<std::uint32_t, std::uint32_t> uid_status;
    std::map<std::string, std::string> extend;
    std::string extra;

    void unmarshal(Unpack& up);
    void unpack(const std::string& bytes);
};

} // namespace sox
