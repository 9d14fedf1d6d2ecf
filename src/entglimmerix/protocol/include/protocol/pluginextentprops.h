#pragma once

#include "protocol/packet.h"

#include <map>
#include <string>

namespace sox {

// The property blob the host keeps per user: 16-bit keys to byte strings. Unlike the
// other maps of the wire, a key that occurs twice keeps its later value.
class PluginExtentProps : public Marshallable
{
public:
    std::map<std::uint16_t, std::string> props;

    void marshal(Pack& p) const override;
    void unmarshal(Unpack& up) override;
    // "(key in hex,value length)\n" per entry, in key order.
    std::ostream& trace(std::ostream& os) const override;
};

} // namespace sox
