#pragma once

// The complete envelopes of the component's requests, ready for the connection.

#include <cstdint>
#include <string>
#include <vector>

namespace sox {

std::string makeSingerInfoRequest(std::uint32_t uid);                          // 32/0
std::string makeNobleInfoRequest(std::uint32_t uid);                           // 32/2
std::string makeSingerActivityRequest(const std::vector<std::uint32_t>& uids); // 300/123, 2013/14
std::string makeSubscribeRequest(bool subscribe, std::uint32_t curid, std::uint32_t channelId,
                                 std::uint32_t id); // 300/101, 2018/1016/1 or 3

} // namespace sox
