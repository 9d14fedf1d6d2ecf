// A ticket action's argument as the ticket action handler reads it: split at "|", the
// video stream state's JSON read by key (the utility library's reader). Byte 0 chooses
// whether the rest comes as it is or behind "VideoStreamState|", so that the JSON gets
// fuzzed too; each input starts from a handler in multi-video mode with two users.

#include "glimmerixhandle.h"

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
    if (size == 0)
        return 0;
    QString argument = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    if (data[0] & 1)
        argument.prepend(QStringLiteral("VideoStreamState|"));
    GlimmerixHandle handle(nullptr);
    handle.onGlimmerixTicketAction(
        4, 5, QStringLiteral("VideoStreamState|{\"BMultiVideo\":\"true\",\"VideoTogetherUids\":[\"11\",\"22\"]}"));
    handle.onGlimmerixTicketAction(4, 5, argument);
    handle.isInVideoTogether(11);
    return 0;
}
