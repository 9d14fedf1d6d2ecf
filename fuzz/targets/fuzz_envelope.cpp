// The envelope and the reading the protocol client does on both connections.

#include "cardanswers.h"

#include "protocol/catalogue.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string frame(reinterpret_cast<const char*>(data), size);
    sox::PServicePacket packet;
    try {
        packet.unpack(frame);
    } catch (const sox::UnpackError&) {
        return 0;
    }
    for (const auto conn : {sox::ServiceConnection::AppId, sox::ServiceConnection::AppIdEnt}) {
        try {
            glimmerix::readIncoming(conn, packet.maxType, packet.minType, packet.body());
        } catch (const sox::UnpackError&) {
        }
    }
    // What was read must pack back to the bytes it came from.
    const std::string again = packet.pack();
    const std::size_t compared = packet.szLongMsg.empty() ? 10 + packet.szMsg.size() : again.size();
    if (frame.compare(0, compared, again, 0, compared) != 0)
        __builtin_trap();
    return 0;
}
