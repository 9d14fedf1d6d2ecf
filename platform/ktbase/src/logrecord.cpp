#include "logrecord.h"

#include <cstring>

namespace {

char* copy(char* out, const void* bytes, std::size_t length)
{
    if (length != 0)
        std::memcpy(out, bytes, length);
    return out + length;
}

} // namespace

namespace LogRecord {

void store(char* out, const LogRecordHeader& header, const char16_t* text, const char* module, const char* tag,
           const char* file, const char* library)
{
    out = copy(out, &header, sizeof header);
    out = copy(out, text, std::size_t(header.textUnits) * sizeof(char16_t));
    out = copy(out, module, header.moduleLength);
    out = copy(out, tag, header.tagLength);
    out = copy(out, file, header.fileLength);
    copy(out, library, header.libraryLength);
}

LogRecordView read(const char* in, const char** next)
{
    LogRecordView view;
    std::memcpy(&view.header, in, sizeof view.header);
    const LogRecordHeader& header = view.header;
    view.text = reinterpret_cast<const char16_t*>(in + sizeof(LogRecordHeader));
    view.module = in + sizeof(LogRecordHeader) + std::size_t(header.textUnits) * sizeof(char16_t);
    view.tag = view.module + header.moduleLength;
    view.file = view.tag + header.tagLength;
    view.library = view.file + header.fileLength;
    *next = in + sizeOf(header);
    return view;
}

} // namespace LogRecord
