#pragma once

#include "globaldef.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>

#include <string>

class EntryApi;
class KTHttpResponse;
class OnAirCardMgr;

// One user's levels as the level service answers them.
struct LevelOrderInfo
{
    quint32 uid = 0; // low 32 bits of the user id
    quint32 maxLevel = 0;
    quint32 minLevel = 0;
    quint32 noble = 0;
    QString expireDate; // "yyyy/M/d", empty when absent or unreadable
    bool isSinger = true;
};

// Keeps each asked-about user's public number (from the buddy list) and level record,
// and starts the level request for a user the first time anybody asks.
class MiniCardMgr : public QObject, public xsignals::trackable
{
    Q_OBJECT

public:
    explicit MiniCardMgr(EntryApi* entry);
    ~MiniCardMgr() override;

    bool init();
    void uninit();

    // 0 until the number arrived; the first call for a user starts fetching it.
    qint64 getImid(UID_T uid);
    void setLevelOrderInfo(UID_T uid, const LevelOrderInfo& info);

    // Read access (tests, diagnostics).
    bool hasLevelOrderInfo(UID_T uid) const { return m_levelOrderMap.contains(uid); }
    // Every public number and level record, for the diagnostics interface (statedump.cpp).
    QJsonObject describeState() const;
    LevelOrderInfo levelOrderInfo(UID_T uid) const { return m_levelOrderMap.value(uid); }

Q_SIGNALS:
    void reqGlimmerixData(UID_T uid);

public Q_SLOTS:
    void onGetUserInfo(UID_T uid, comptr<IPropBagWrapper> info);

private:
    EntryApi* m_pEntryApi;
    QMap<UID_T, LevelOrderInfo> m_levelOrderMap;
    comptr<IZQBuddyList> m_pBuddyList;
    QMap<UID_T, qint64> m_imidMap;
};

// The level data service: forwards the host's channel events to the card manager,
// opens pages through the logged-in jump and asks the level service for levels.
class EntProtocol : public QObject, public xsignals::trackable
{
    Q_OBJECT

public:
    EntProtocol(IKTComRoot* root, MiniCardMgr* miniCardMgr, OnAirCardMgr* onAirCardMgr, QObject* parent = nullptr);
    ~EntProtocol() override;

    bool init();
    void uninit();

    // Queues the page and asks for a login ticket; the ticket's arrival opens it.
    void openUrlWithTicket(const QString& url);

    // The scheme of both services, as the settings read at load give it.
    QString serviceScheme() const { return m_scheme; }

    // The jump address for a page and a ticket; the page is percent-encoded from UTF-8.
    std::wstring jumpAddress(const QString& url, const std::wstring& ticket) const;

    int pendingPageCount() const { return static_cast<int>(m_pendingUrls.size()); }

public Q_SLOTS:
    void onReqGlimmerixData(UID_T uid);
    void onRspGlimmerixData(bool success);
    void onEnterChannelSig();
    void onLeaveChannelSig();
    void onTicketArriveSignal(uint cookie, std::wstring ticket);

private:
    void _initZQUDBTicketPtr();
    bool initChannelSig();

    comptr<IKTComRoot> m_pComRoot;
    comptr<IZQDebusHelper> m_pDebusHelper;
    comptr<IZQUDBTicket> m_pUDBTicket;
    // The manager deletes a reply after its completion slot; a guard keeps a late
    // notification from reading a freed one.
    QPointer<KTHttpResponse> m_pReply;
    MiniCardMgr* m_pMiniCardMgr;
    OnAirCardMgr* m_pOnAirCardMgr;
    UID_T m_reqUid = 0;
    QList<QString> m_pendingUrls;
    QString m_scheme;
    QString m_levelHost;
    QString m_loginHost;
};

namespace glimmerix {

// Walks a level service answer for the user; false when it is not shaped as expected.
bool parseLevelReply(const QString& text, UID_T uid, LevelOrderInfo& out);

} // namespace glimmerix
