#pragma once

#include "hostkit/comobject.h"

#include "hostapi/channelservices.h"
#include "hostapi/comptr.h"

#include <QMap>

#include <map>
#include <string>

// One row of the channel user list. Blobs are stored once and handed out in place:
// getBlobProperty answers a pointer into the stored bytes, valid while the row lives
// and its blob is not replaced.
class HostChannelUser : public ComObject<IZQChannelUser>
{
public:
    explicit HostChannelUser(UID_T uid)
        : m_uid(uid)
    {
    }

    UID_T uid() const { return m_uid; }

    bool hasProperty(std::uint16_t id) override;
    std::wstring getStringProperty(std::uint16_t id) override;
    const char* getBlobProperty(std::uint16_t id, std::uint32_t* length) override;

    void setStringProperty(std::uint16_t id, const std::wstring& value);
    void setBlobProperty(std::uint16_t id, std::string bytes);
    void removeProperty(std::uint16_t id);

private:
    UID_T m_uid;
    std::map<std::uint16_t, std::wstring> m_strings;
    std::map<std::uint16_t, std::string> m_blobs;
};

// The channel's users by id, with the two properties the component reads:
// "strNickname" and "strPluginExtent" (ids from the name registry).
class HostUserDirectory
{
public:
    static std::uint16_t nicknamePropertyId();
    static std::uint16_t pluginExtentPropertyId();
    // A packed PluginExtentProps of these key/value pairs.
    static std::string packPluginExtent(const std::map<std::uint16_t, std::string>& props);

    // Adds the user or replaces the row's properties; an empty nick leaves it unset,
    // as do empty props (no blob at all).
    HostChannelUser* addUser(UID_T uid, const QString& nick, const std::map<std::uint16_t, std::string>& props);
    // The same with a blob given as raw bytes (a malformed blob, for instance).
    HostChannelUser* addUserWithBlob(UID_T uid, const QString& nick, const std::string& blob);
    bool removeUser(UID_T uid);
    void clear() { m_users.clear(); }

    HostChannelUser* user(UID_T uid) const;
    bool getUser(IZQChannelUser** out, UID_T uid) const;
    int size() const { return static_cast<int>(m_users.size()); }

private:
    HostChannelUser* rowFor(UID_T uid);

    QMap<UID_T, comptr<HostChannelUser>> m_users;
};
