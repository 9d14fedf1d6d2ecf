#pragma once

#include "globaldef.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QSet>
#include <QString>

#include <string>

class KTHttpResponse;
class OnAirCardMgr;

namespace glimmerix {
struct SingerAnswer;
struct NobleAnswer;
struct ActivityAnswer;
struct SubscribeAnswer;
} // namespace glimmerix

// The component's client of the backend while the user is inside a channel: two
// service connections (application ids 15004 and 15012), the card requests and their
// answers, the singer photo queue and the light tests on the users' property blobs.
class CGlimmerixProtocol : public QObject, public sigslot::has_slots
{
    Q_OBJECT

public:
    static constexpr std::uint32_t appid = 15004;
    static constexpr std::uint32_t appid_ent = 15012;
    static constexpr std::uint32_t act_id = 20140520;
    static constexpr std::uint32_t kNoConnection = 0xFFFFFFFF;

    static void createInstance(IKTComRoot* root, OnAirCardMgr* cardMgr);
    static CGlimmerixProtocol* instance();
    static void destroyInstance();

    void start();
    void stop();

    void ReqSingerInfo(UID_T uid);
    void ReqNobleInfo(UID_T uid);
    void ReqSingerActivityInfo(const QList<UID_T>& uids);
    void ReqSubscribeAnchor(bool subscribe, UID_T uid);
    void insertDownloadQueue(const QString& url, UID_T uid);

    // The user's row holds a non-zero singer level (key 20); the level is stored.
    bool hasSingerLight(UID_T uid);
    // The user's row holds a non-zero noble level (key 53); a non-zero level is stored.
    bool hasNobleLight(UID_T uid);

    std::uint32_t appIdConnId() const { return m_appIdConnId; }
    std::uint32_t appIdEntConnId() const { return m_appIdEntConnId; }
    int queuedDownloads() const { return static_cast<int>(m_downloadUrls.size()); }
    bool isDownloading() const { return m_bDownloading; }

public Q_SLOTS:
    void onServiceReady();
    void onServiceReady2();
    void onServiceClosed();
    void onConnectionClosed(uint connId);
    void onConnectionDataArrived(uint connId, const std::string& data);
    void DownloadFileDone(bool bSuccess);
    void onChannelSubChanged(uint newSid);

private:
    CGlimmerixProtocol(IKTComRoot* root, OnAirCardMgr* cardMgr);
    ~CGlimmerixProtocol() override;

    bool _initServiceConnPtr();
    bool _initServiceConnPtr2();

    // What differs between the two connections: application id, ready slot and log texts.
    struct ConnectionSetup
    {
        std::uint32_t appId;
        void (CGlimmerixProtocol::*onReady)();
        const char* tag;
        const char* failureText;
        const char* successText;
    };
    bool openServiceConnection(comptr<IZQServiceConnectionEx>& connection, const ConnectionSetup& setup);
    void dispatch(uint connId, std::uint32_t maxType, std::uint32_t minType, const std::string& body);
    // Apply what glimmerix::readIncoming read (cardanswers.h).
    void _OnResSingerInfo(const glimmerix::SingerAnswer& answer);
    void _OnResNobleInfo(const glimmerix::NobleAnswer& answer);
    void _OnResSingerActivityInfo(const glimmerix::ActivityAnswer& answer);
    void _OnResSubscribeInfo(const glimmerix::SubscribeAnswer& answer);
    void downloadNext();
    static void logDownloadFailure(const QString& url, UID_T uid, const QString& reason);
    // A lost or renewed connection: what was asked before is never answered.
    void forgetUnansweredRequests();
    bool readLevel(UID_T uid, std::uint16_t key, int& level) const;

    IKTComRoot* m_pComRoot;
    OnAirCardMgr* m_pOnAirCardMgr;
    std::uint32_t m_appIdConnId = kNoConnection;
    std::uint32_t m_appIdEntConnId = kNoConnection;
    comptr<IZQServiceConnectionEx> m_pServiceConn;
    comptr<IZQServiceConnectionEx> m_pServiceConn2;
    comptr<IZQChannelInfomation> m_pChannelInfo;
    comptr<IZQChannelUserList> m_pUserList;
    UID_T m_lastReqSingerInfoUid = 0;
    // The HTTP manager deletes a response after its completion slot.
    QPointer<KTHttpResponse> m_pDownloadResponse;
    QList<QString> m_downloadUrls;
    QList<UID_T> m_downloadUsers;
    QString m_downloadingUrl; // the photo under way; its user stays first in m_downloadUsers
    // Every photo waiting or under way, so that an answer with many photos is queued,
    // and every later hover re-queued, in time linear in its size.
    QSet<QPair<QString, UID_T>> m_queuedPhotos;
    bool m_bDownloading = false;
    std::uint16_t m_pluginExtentId;
};
