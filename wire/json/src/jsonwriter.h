#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace glimmerix::wire {

// Writes compact JSON in the order the calls come, so objects keep the catalogue's
// field order.
class JsonWriter
{
public:
    JsonWriter& beginObject();
    JsonWriter& endObject();
    JsonWriter& beginArray();
    JsonWriter& endArray();
    JsonWriter& key(std::string_view name);
    JsonWriter& number(std::uint64_t v);
    JsonWriter& boolean(bool v);
    JsonWriter& text(std::string_view utf8);
    // A string when the bytes are valid UTF-8, else {"hex":"..."}.
    JsonWriter& bytes(std::string_view raw);

    const std::string& str() const { return m_out; }

private:
    void beforeValue();

    std::string m_out;
    std::vector<bool> m_hasItems;
    bool m_afterKey = false;
};

bool isValidUtf8(std::string_view raw);

} // namespace glimmerix::wire
