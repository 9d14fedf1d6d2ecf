// PluginExtentProps and the in-place light reader: they must give the same answers.

#include "protocol/lightread.h"
#include "protocol/pluginextentprops.h"

#include <cstdlib>
#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const char* blob = reinterpret_cast<const char*>(data);
    sox::PluginExtentProps props;
    bool wellFormed = true;
    try {
        sox::Unpack up(blob, size);
        props.unmarshal(up);
    } catch (const sox::UnpackError&) {
        // Entries read before the throw could remain in props, so the expectation below needs this
        // flag as well as the map.
        wellFormed = false;
    }
    // The third key is the input's own first byte, which lets the fuzzer reach other keys; an
    // empty input uses 0 because data[0] must not be read.
    for (const std::uint16_t key : {std::uint16_t(20), std::uint16_t(53), std::uint16_t(size ? data[0] : 0)}) {
        int level = -1;
        const bool found = sox::readPluginExtentLevel(blob, size, key, level);
        const auto it = props.props.find(key);
        const bool expected = wellFormed && it != props.props.end();
        if (found != expected)
            __builtin_trap();
        if (found) {
            // Dereferencing is valid here: found equals expected, so the iterator is not end().
            const std::string& value = it->second;
            // atoi stops at a NUL; strtol saturates out-of-range values like the reader does.
            const int reference = static_cast<int>(std::strtol(value.c_str(), nullptr, 10));
            if (level != reference)
                __builtin_trap();
        } else if (level != 0) {
            // A failed lookup must overwrite the initial -1 with 0.
            __builtin_trap();
        }
    }
    if (wellFormed) {
        std::ostringstream os;
        props.trace(os);
        // An UnpackError from rereading the packed bytes is not caught, so it ends the run just as
        // a differing map does.
        const std::string again = sox::packToString(props);
        sox::PluginExtentProps reread;
        sox::Unpack up(again.data(), again.size());
        reread.unmarshal(up);
        if (reread.props != props.props)
            __builtin_trap();
    }
    return 0;
}
