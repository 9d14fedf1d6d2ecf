/*
 * Writes and reads numbered strings as a u32 count followed by key and value pairs.
 */
#include "protocol/pluginextentprops.h"

#include <ios>
#include <ostream>

namespace sox {

void PluginExtentProps::marshal(Pack& p) const
{
    p.push_uint32(static_cast<std::uint32_t>(props.size()));
    for (const auto& [key, value] : props) {
        p.push_uint16(key);
        p.push_varstr(value);
    }
}

void PluginExtentProps::unmarshal(Unpack& up)
{
    // Entries already in props stay unless the input names their key again.
    for (std::uint32_t count = up.pop_uint32(); count > 0; --count) {
        const auto key = static_cast<std::uint16_t>(up.pop_uint16());
        props[key] = up.pop_varstr(); // the later value wins here
    }
}

std::ostream& PluginExtentProps::trace(std::ostream& os) const
{
    // Prints the value's length, not its text: key 26 with 3 bytes gives (1a,3).
    for (const auto& [key, value] : props)
        os << "(" << std::hex << key << std::dec << "," << value.size() << ")\n";
    return os;
}

} // namespace sox
