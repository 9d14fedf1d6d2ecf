/*
 * Puts a host into the state where a hover finds everything cached, then opens the card.
 * prepareSinger() comes first, once the host is loaded; hoverToCard() relies on the records it
 * leaves in the card manager.
 */
#include "cachedsinger.h"

#include "modulemgr.h"
#include "onaircardmgr.h"

#include <QCursor>
#include <QTest>

namespace benchcard {

void cacheRecords(CardHost& host, UID_T uid)
{
    OnAirCardMgr* mgr = host.cardMgr();
    mgr->insertSingerUidLvMap(uid, 7);
    mgr->insertNobleUidLvMap(uid, 3);
    SingerInfo singer;
    singer.uid = std::uint32_t(uid);
    singer.maxPicCount = 4;
    mgr->OnResSingerInfo(singer);
    // These medals, and car 7 below, are the ones the noble record names, so its ids have entries
    // in the manager.
    for (std::uint32_t medal : {16u, 21u, 35u})
        mgr->addMedalInfo(MedalInfo{medal, QString(), QString()});
    mgr->addCarInfo(CarInfo{7, QString(), QString()});
    NobleInfo noble;
    noble.uid = std::uint32_t(uid);
    noble.noticeEnabled = true;
    noble.carState = 1;
    noble.carId = 7;
    noble.plateType = 1;
    noble.plateNumber = QStringLiteral("GLX 001");
    noble.medals = {16, 21, 35};
    mgr->OnResNobleInfo(noble);
}

void prepareSinger(CardHost& host)
{
    host.enter();
    host.addUser(kSinger, QStringLiteral("Aurora"), {{20, "7"}, {53, "3"}});
    // The singer's public number is known, as it is after the first card.
    host.kit().buddyList().setUserInfo(kSinger, {{L"imid", L"880001"}});
    ModuleMgr::instance()->getImid(kSinger);
    // Keeps the event loop running for 50 ms, so that work queued by the lookup can be done before
    // any measuring.
    QTest::qWait(50);
    QCursor::setPos(kHover);
    cacheRecords(host, kSinger);
}

KivFrameWindow* hoverToCard(CardHost& host, UID_T uid)
{
    host.cardMgr()->requestShowCard(uid, QPointF(kHover), SingerCard, nullptr);
    return host.shownCard();
}

} // namespace benchcard
