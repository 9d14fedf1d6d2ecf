// The level service's reply: JSON read by position (the utility library's reader) and
// walked by the level data service, for a user id that the reply may or may not name.

#include "entprotocol.h"

#include "ktbase/logsink.h"

#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    KtLog::setFileEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    for (const UID_T uid : {UID_T(12345), UID_T(4294987301ULL)}) {
        LevelOrderInfo info;
        glimmerix::parseLevelReply(text, uid, info);
    }
    return 0;
}
