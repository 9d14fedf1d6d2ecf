#pragma once

#include "badgepixmapcache.h"
#include "globaldef.h"
#include "onaircardrecords.h"
#include "userleveltable.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QTimer>

class CGlimmerixProtocol;
class EntryApi;
class GlimmerixOnAir;
class GlimmerixOnMaixu;
class GlimmerixOnNoble;
class GlimmerixOnNobleChan;
class GlimmerixOnSingerChan;
class GlimmerixTipsMgr;
class GlimmerixWndManager;
class QWidget;

// The centre of the component inside a channel: registers the badge handlers, keeps
// the per-channel card caches, answers the badges' questions and turns a hover into a
// card once both records of the user are there.
class OnAirCardMgr : public QObject
{
    Q_OBJECT

public:
    explicit OnAirCardMgr(EntryApi* entry, QObject* parent = nullptr);
    ~OnAirCardMgr() override;

    bool registerbiz();
    void unregisterbiz();

    bool querySingerInfo(UID_T uid);
    bool queryNobleInfo(UID_T uid);
    bool isSubscribed(UID_T uid);
    bool isJoinAct(UID_T uid) const;
    UID_T getCurrentUid();
    void OpenUrl(const QString& url, bool flag);

    void requestShowCard(UID_T uid, const QPointF& pos, int kind, QWidget* parent);
    void infoComeShowWindow(UID_T uid);

    void OnResSingerInfo(const SingerInfo& info);
    void OnResNobleInfo(NobleInfo& info);
    void addMedalInfo(const MedalInfo& medal);
    void addCarInfo(const CarInfo& car);
    void OnResSubInfo(const SubInfo& info);
    void OnResSingerActivityInfo(const QMap<UID_T, quint32>& states);
    void onSingerImageDownloaded(const QString& path, UID_T uid);
    void onSubChannelChanged(quint32 sid);
    void insertSingerUidLvMap(UID_T uid, int level);
    void insertNobleUidLvMap(UID_T uid, int level);

    void getMedalInfo(quint32 medalId, MedalInfo& out) const;
    void getCarInfo(quint32 carId, CarInfo& out) const;

    // Read access for the badges and the card.
    int singerLevel(UID_T uid) const { return m_userLevels.singerLevel(uid); }
    int nobleLevel(UID_T uid) const { return m_userLevels.nobleLevel(uid); }
    const UserLevelTable& userLevels() const { return m_userLevels; }
    bool hasNobleInfo(UID_T uid) const { return m_nobleInfoMap.contains(uid); }
    NobleInfo nobleInfo(UID_T uid) const { return m_nobleInfoMap.value(uid); }
    bool hasSingerInfo(UID_T uid) const { return m_singerInfoMap.contains(uid); }
    SingerInfo singerInfo(UID_T uid) const { return m_singerInfoMap.value(uid); }
    bool isInChannel() const { return m_bEnterChannel; }
    const CardRule& lastWindowRule() const { return m_lastWindowRule; }
    QPointF lastPos() const { return m_lastPos; }
    const QTimer& delayReqTimer() const { return m_delayReqTimer; }
    CGlimmerixProtocol* protocol() const;
    GlimmerixOnMaixu* onMaixu() const;
    GlimmerixWndManager* windowManager() const { return m_pWndManager; }
    GlimmerixTipsMgr* tipsManager() const { return m_pTipsMgr; }
    BadgePixmapCache& badgePixmaps() { return m_badgePixmaps; }

    // Every record and cache, for the diagnostics interface (statedump.cpp).
    QJsonObject describeState() const;

    // How many of a record's photos are fetched: its first ones, up to the card's photo
    // limit (maxPicCount); none for a limit of 0 or below, which shows no photo.
    static qsizetype photosToFetch(const SingerInfo& record);
    // The protocol client after a connection was lost or came back: requests sent
    // before are never answered, so the next hover asks again for the same users.
    void forgetUnansweredRequests();

    // The card's height for a kind; with or without medals.
    static int cardHeight(int kind, bool hasMedals);

    // Empties the picture folder and drops earlier users' folders.
    static void _cleanImageCache();

public Q_SLOTS:
    void onEnterChannelSig();
    void onLeaveChannelSig();
    void onMaixuMaiTurn(UID_T uid, quint32 sec);
    void onMaixuAdd(QList<UID_T> uids);
    void onMaixuRemoveAll();
    void onDownloadDoneSig(UID_T uid, QString imgKey, QString imgUrl, QString imgPath);
    void onDelayReqSingerActInfo();
    void onUpdateUsersMaixuLight(const QSet<UID_T>& uids);

private:
    void tryShowCard(UID_T uid, int kind);
    bool isCardWindowOpen() const;
    // The noble record of the user whose card was requested last, with a card window.
    const NobleInfo* requestedCardNobleInfo() const;
    QString getNickName(UID_T uid) const;
    void resetChannelState();

    QPointer<CGlimmerixProtocol> m_pGXProtocol;
    EntryApi* m_pEntryApi;
    QPointer<GlimmerixOnAir> m_pOnAir;
    QPointer<GlimmerixOnNoble> m_pOnNoble;
    QPointer<GlimmerixOnSingerChan> m_pOnSingerChan;
    QPointer<GlimmerixOnNobleChan> m_pOnNobleChan;
    QPointer<GlimmerixOnMaixu> m_pOnMaixu;
    GlimmerixWndManager* m_pWndManager = nullptr;
    GlimmerixTipsMgr* m_pTipsMgr = nullptr;
    QMap<UID_T, SingerInfo> m_singerInfoMap;
    // The paths of m_singerInfoMap's imagePaths, per user, so that each arriving photo
    // is checked against the listed ones in constant time.
    QHash<UID_T, QSet<QString>> m_singerPhotoPaths;
    QMap<UID_T, NobleInfo> m_nobleInfoMap;
    // The singer and noble level maps, kept together (one slot per user, not two tree nodes).
    UserLevelTable m_userLevels;
    QPointF m_lastPos;
    CardRule m_lastWindowRule;
    UID_T m_lastReqSingerUid = 0;
    UID_T m_lastReqNobleUid = 0;
    QMap<quint32, CarInfo> m_carInfoMap;
    QMap<quint32, MedalInfo> m_medalInfoMap;
    QTimer m_delayReqTimer;
    QSet<quint32> m_joinActUids;
    bool m_bEnterChannel = false;
    BadgePixmapCache m_badgePixmaps;
};
