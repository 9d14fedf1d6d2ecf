#pragma once

// The marshalling layer: a growable byte buffer, a little-endian writer, a bounds-checked
// reader and the exceptions they throw. Standard library only.

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <stdexcept>
#include <string>
#include <string_view>

namespace sox {

class PacketError : public std::runtime_error
{
public:
    explicit PacketError(const std::string& what)
        : std::runtime_error(what)
    {
    }
    explicit PacketError(const char* what)
        : std::runtime_error(what)
    {
    }
};

class PackError : public PacketError
{
public:
    using PacketError::PacketError;
};

class UnpackError : public PacketError
{
public:
    using PacketError::PacketError;
};

// Owns a heap block that grows in whole 16 KiB blocks, never shrinks, and stops at
// 65536 blocks (1 GiB).
class BlockBuffer
{
public:
    static constexpr std::uint32_t kBlockSize = 16384;
    static constexpr std::uint32_t kMaxBlocks = 65536;

    BlockBuffer() = default;
    ~BlockBuffer();
    BlockBuffer(const BlockBuffer&) = delete;
    BlockBuffer& operator=(const BlockBuffer&) = delete;

    // Makes room for n more bytes beyond size(); false when the block limit or the
    // allocator says no (the buffer is then unchanged).
    bool increase_capacity(std::size_t n);
    // Copies n bytes to the end; the source may lie inside this buffer.
    bool append(const char* data, std::size_t n);

    const char* data() const { return m_data; }
    std::uint32_t size() const { return m_size; }
    std::uint32_t blocks() const { return m_blocks; }
    std::size_t capacity() const { return std::size_t(m_blocks) * kBlockSize; }

private:
    char* m_data = nullptr;
    std::uint32_t m_size = 0;
    std::uint32_t m_blocks = 0;
};

// Appends to a BlockBuffer it does not own; the packed message is everything from the
// buffer's size at construction to its end.
class Pack
{
public:
    explicit Pack(BlockBuffer& buffer);

    Pack& push_uint8(std::uint8_t v);
    Pack& push_bool(bool v) { return push_uint8(v ? 1 : 0); }
    Pack& push_uint16(std::uint16_t v);
    Pack& push_uint32(std::uint32_t v);
    Pack& push_bytes(const void* data, std::size_t n);
    // Throws PackError "push_varstr: varstr too big" for n >= 65536 and writes nothing.
    Pack& push_varstr(const void* data, std::size_t n);
    Pack& push_varstr(std::string_view s) { return push_varstr(s.data(), s.size()); }
    Pack& push_varstr32(const void* data, std::size_t n);
    Pack& push_varstr32(std::string_view s) { return push_varstr32(s.data(), s.size()); }

    const char* data() const { return m_buffer.data() + m_start; }
    std::size_t size() const { return m_buffer.size() - m_start; }
    std::string str() const { return std::string(data(), size()); }

private:
    Pack& pushPrefixed(const unsigned char* prefix, std::size_t prefixLength, const void* data, std::size_t n);

    BlockBuffer& m_buffer;
    std::uint32_t m_start;
};

// Reads from a byte range it does not own; the range must outlive the reader and every
// pointer or view it hands out. A pop that runs short throws and leaves the cursor alone.
class Unpack
{
public:
    Unpack(const void* data, std::size_t size);

    std::uint32_t pop_uint8();
    std::uint32_t pop_uint16();
    std::uint32_t pop_uint32();
    bool pop_bool() { return pop_uint8() != 0; }
    const char* pop_fetch_ptr(std::size_t n);
    std::string pop_varstr();
    std::string pop_varstr32();
    // Views into the input, for reading without copying.
    std::string_view pop_varstr_view();
    std::string_view pop_varstr32_view();

    const char* data() const { return m_cursor; }
    std::size_t size() const { return m_remaining; }
    bool empty() const { return m_remaining == 0; }

private:
    const char* m_cursor;
    std::size_t m_remaining;
};

class Marshallable
{
public:
    virtual void marshal(Pack& p) const = 0;
    virtual void unmarshal(Unpack& up) = 0;
    virtual ~Marshallable();
    virtual std::ostream& trace(std::ostream& os) const;
};

inline Pack& operator<<(Pack& p, const Marshallable& m)
{
    m.marshal(p);
    return p;
}

inline Unpack& operator>>(Unpack& up, Marshallable& m)
{
    m.unmarshal(up);
    return up;
}

// Packs m (anything with marshal(Pack&) const) on a fresh buffer and returns the bytes.
template <class Message>
std::string packToString(const Message& m)
{
    BlockBuffer buffer;
    Pack p(buffer);
    m.marshal(p);
    return p.str();
}

} // namespace sox
