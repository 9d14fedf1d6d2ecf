#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace sox {

// Largest uncompressed length a compressed answer may claim. The records behind the
// compressed answers (a singer's properties and photo links, a noble record with its
// medals, a list of subscription actions) are a few kilobytes; 4 MiB is 64 times the
// largest ordinary message body (64 KiB) and keeps a hostile claim from making the
// reader allocate more than that.
constexpr std::uint32_t kMaxInflatedLength = 4u * 1024u * 1024u;

// Inflates a zlib stream into at most statedLength bytes with the one-shot uncompress.
// Throws UnpackError(errorText) when statedLength exceeds kMaxInflatedLength, when the
// stream is damaged or when it inflates to more than statedLength bytes. A stream that
// inflates to fewer bytes yields just those bytes.
std::string inflateStated(std::uint32_t statedLength, std::string_view stream, const char* errorText);

// The same inflation for a record that is parsed on the spot: the bytes stay on the stack
// when the stated length fits kInlineBytes, the size of an ordinary card record, which
// spares the decode a heap block beside zlib's own; a larger claim goes to the heap.
class InflatedRecord
{
public:
    static constexpr std::size_t kInlineBytes = 4096;

    InflatedRecord(std::uint32_t statedLength, std::string_view stream, const char* errorText);
    InflatedRecord(const InflatedRecord&) = delete;
    InflatedRecord& operator=(const InflatedRecord&) = delete;

    const char* data() const { return m_data; }
    std::size_t size() const { return m_size; }

private:
    char m_inline[kInlineBytes];
    std::string m_heap;
    const char* m_data = nullptr;
    std::size_t m_size = 0;
};

} // namespace sox
