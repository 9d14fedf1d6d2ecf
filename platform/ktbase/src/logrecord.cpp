/*
 * Packs one log line into a flat run of bytes and finds its fields again. store() and read() walk
 * the fields in the same order, so a change to one needs the same change in the other.
 */
#include "logrecord.h"

#include <cstring>

namespace LogRecord {

void store(char* out, const LogRecordHeader& header, const char16_t* text, const char* module, const char* tag,
           const char* file, const char* library)
{
    out = appendBytes(out, &header, sizeof header);
    out = appendBytes(out, text, std::size_t(header.textUnits) * sizeof(char16_t));
    out = appendBytes(out, module, header.moduleLength);
    out = appendBytes(out, tag, header.tagLength);
    out = appendBytes(out, file, header.fileLength);
    // The padding that sizeOf() counts after these bytes is left unwritten.
    appendBytes(out, library, header.libraryLength);
}

LogRecordView read(const char* in, const char** next)
{
    LogRecordView view;
    // Only the header is copied out; the view's strings last no longer than the block.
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
