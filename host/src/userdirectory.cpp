/*
 * Keeps one row per user id, each holding string and blob properties under 16-bit ids. Adding a
 * user creates or updates the row, with the nickname stored as a string and the plugin extent as a
 * packed blob, under ids taken from the name registry. Lookups give a borrowed pointer or, through
 * getUser, a reference the caller must release.
 */
#include "hostkit/userdirectory.h"

#include "glimmerixwire/propertyblob.h"
#include "ktbase/nameregistry.h"

bool HostChannelUser::hasProperty(std::uint16_t id)
{
    return m_strings.count(id) > 0 || m_blobs.count(id) > 0;
}

std::wstring HostChannelUser::getStringProperty(std::uint16_t id)
{
    const auto found = m_strings.find(id);
    return found == m_strings.end() ? std::wstring() : found->second;
}

const char* HostChannelUser::getBlobProperty(std::uint16_t id, std::uint32_t* length)
{
    const auto found = m_blobs.find(id);
    if (found == m_blobs.end()) {
        if (length)
            *length = 0;
        return nullptr;
    }
    if (length)
        *length = static_cast<std::uint32_t>(found->second.size());
    // Points into the stored string, so replacing or removing the blob invalidates it. An empty
    // stored blob gives a non-null pointer with length 0.
    return found->second.data();
}

void HostChannelUser::setStringProperty(std::uint16_t id, const std::wstring& value)
{
    m_strings[id] = value;
}

void HostChannelUser::setBlobProperty(std::uint16_t id, std::string bytes)
{
    m_blobs[id] = std::move(bytes);
}

void HostChannelUser::removeProperty(std::uint16_t id)
{
    m_strings.erase(id);
    m_blobs.erase(id);
}

std::uint16_t HostUserDirectory::nicknamePropertyId()
{
    // The registry is asked once, on the first call.
    static const std::uint16_t id = insert_name_id(L"strNickname");
    return id;
}

std::uint16_t HostUserDirectory::pluginExtentPropertyId()
{
    static const std::uint16_t id = insert_name_id(L"strPluginExtent");
    return id;
}

std::string HostUserDirectory::packPluginExtent(const std::map<std::uint16_t, std::string>& props)
{
    return glimmerix::wire::packPropertyBlob(props);
}

HostChannelUser* HostUserDirectory::rowFor(UID_T uid)
{
    // Indexing inserts a null entry for an unknown id, which is filled at once.
    comptr<HostChannelUser>& row = m_users[uid];
    if (!row)
        row = comptr<HostChannelUser>(new HostChannelUser(uid));
    return row.get();
}

HostChannelUser* HostUserDirectory::addUser(UID_T uid, const QString& nick,
                                            const std::map<std::uint16_t, std::string>& props)
{
    return addUserWithBlob(uid, nick, props.empty() ? std::string() : packPluginExtent(props));
}

HostChannelUser* HostUserDirectory::addUserWithBlob(UID_T uid, const QString& nick, const std::string& blob)
{
    HostChannelUser* row = rowFor(uid);
    // The row may already exist, so an empty nickname has to erase the old one.
    if (nick.isEmpty())
        row->removeProperty(nicknamePropertyId());
    else
        row->setStringProperty(nicknamePropertyId(), nick.toStdWString());
    if (blob.empty())
        row->removeProperty(pluginExtentPropertyId());
    else
        row->setBlobProperty(pluginExtentPropertyId(), blob);
    return row;
}

bool HostUserDirectory::removeUser(UID_T uid)
{
    return m_users.remove(uid) > 0;
}

HostChannelUser* HostUserDirectory::user(UID_T uid) const
{
    const auto found = m_users.constFind(uid);
    return found == m_users.constEnd() ? nullptr : found->get();
}

bool HostUserDirectory::getUser(IZQChannelUser** out, UID_T uid) const
{
    if (!out)
        return false;
    *out = nullptr;
    HostChannelUser* row = user(uid);
    if (!row)
        return false;
    // This reference belongs to the caller and keeps the row alive after removeUser.
    row->addRef();
    *out = row;
    return true;
}
