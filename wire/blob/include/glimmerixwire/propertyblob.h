#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace glimmerix::wire {

// The "strPluginExtent" blob of these key/value pairs, little-endian: a u32 count, then
// per pair in key order a u16 key and the value behind a u16 length. Throws
// std::length_error for a value of 65536 bytes or more, which the length cannot state.
std::string packPropertyBlob(const std::map<std::uint16_t, std::string>& props);

} // namespace glimmerix::wire
