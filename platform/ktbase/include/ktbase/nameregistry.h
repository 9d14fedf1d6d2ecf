#pragma once

// The process-wide name registry: property names of the host's user rows get
// 16-bit ids that stay the same for the life of the process.

#include <cstdint>
#include <string>

// The id of name, assigned on first use (1, 2, ...). 0 when all 65535 ids are taken.
std::uint16_t insert_name_id(const std::wstring& name);

// The name an id was given to; empty for an unassigned id.
std::wstring name_of_id(std::uint16_t id);
