/*
 * Gives each distinct name a 16-bit id and finds the name again by its id. An id is the name's
 * index in the vector, and entries are not removed, so it stays valid.
 */
#include "ktbase/nameregistry.h"

#include <limits>
#include <map>
#include <vector>

namespace {

struct Registry
{
    std::map<std::wstring, std::uint16_t> ids;
    std::vector<std::wstring> names{std::wstring()}; // index 0: no name
};

Registry& registry()
{
    static Registry s_registry;
    return s_registry;
}

} // namespace

std::uint16_t insert_name_id(const std::wstring& name)
{
    Registry& r = registry();
    const auto found = r.ids.find(name);
    if (found != r.ids.end())
        return found->second;
    // The last id is 65535; after that new names get 0, while known ones are still found above.
    if (r.names.size() > std::numeric_limits<std::uint16_t>::max())
        return 0;
    const auto id = static_cast<std::uint16_t>(r.names.size());
    r.names.push_back(name);
    r.ids.emplace(name, id);
    return id;
}

std::wstring name_of_id(std::uint16_t id)
{
    const Registry& r = registry();
    return id < r.names.size() ? r.names[id] : std::wstring();
}
