/*
 * Extends the singer badge with a live notice button and a heart. For a video-together user other
 * than the current maixu user, the notice button takes the cell, blocks the hover card and turns
 * clicks into subscribe requests. Otherwise a user who joined the activity gets the heart, and the
 * remaining users fall through to the base class's level badge. Paint and text have to test these
 * cases in the same order, or the row would say something other than it shows.
 */
#include "glimmerixonmaixu.h"

#include "GlimmerixProtocol.h"
#include "badgetexts.h"
#include "glimmerixhandle.h"
#include "logstream.h"
#include "modulemgr.h"
#include "onaircardmgr.h"

int GlimmerixOnMaixu::orderValue(std::uint32_t, std::uint32_t)
{
    return 8;
}

bool GlimmerixOnMaixu::isVideoTogetherPeer(UID_T uid)
{
    ModuleMgr* moduleMgr = ModuleMgr::instance();
    if (!moduleMgr)
        return false;
    GlimmerixHandle* handle = moduleMgr->getGlimmerixHandle();
    if (!handle || !handle->isInVideoTogether(uid))
        return false;
    // The current maixu user is excluded even when listed: with users 5, 6 and 7 and 5 current,
    // only 6 and 7 are peers.
    return uid != moduleMgr->getCurrentMaixuUid();
}

int GlimmerixOnMaixu::indicatorWidth(ITreeIndicatorUser* user, std::uint32_t, std::uint32_t)
{
    if (!user || !m_pCardMgr)
        return 0;
    const UID_T uid = user->uid();
    CGlimmerixProtocol* client = protocol();
    // The singer light is tested before the peer state, so a peer without a light is given no
    // width.
    if (!client || !client->hasSingerLight(uid))
        return 0;
    return isVideoTogetherPeer(uid) ? glimmerix::kNoticeButtonWidth : glimmerix::kMaixuSingerWidth;
}

double GlimmerixOnMaixu::paintIndicator(QPainter* painter, const QRectF& cell, ITreeIndicatorUser* user,
                                        std::uint32_t reserved)
{
    if (!painter || !user || !m_pCardMgr)
        return 0.0;
    const UID_T uid = user->uid();
    if (isVideoTogetherPeer(uid)) {
        // Level 1 selects the subscribed look of the button and 0 the other.
        drawBadge(painter, cell, glimmerix::BadgeKind::LiveNotice, m_pCardMgr->isSubscribed(uid) ? 1 : 0);
        return glimmerix::kNoticeButtonWidth;
    }
    // Reached only for users who are not peers, so a peer who also joined the activity still gets
    // the button.
    if (m_pCardMgr->isJoinAct(uid)) {
        drawBadge(painter, cell, glimmerix::BadgeKind::Heart, 0);
        return glimmerix::kBadgeSize;
    }
    return GlimmerixOnAir::paintIndicator(painter, cell, user, reserved);
}

QString GlimmerixOnMaixu::indicatorText(ITreeIndicatorUser* user)
{
    if (!user || !m_pCardMgr)
        return QString();
    // The same rules, in the same order, as the paint.
    const UID_T uid = user->uid();
    if (isVideoTogetherPeer(uid))
        return BadgeTexts::liveNotice(m_pCardMgr->isSubscribed(uid));
    if (m_pCardMgr->isJoinAct(uid))
        return BadgeTexts::joinedActivity();
    return GlimmerixOnAir::indicatorText(user);
}

void GlimmerixOnMaixu::showCustomTooltip(QWidget* parent, ITreeIndicatorUser* user, std::uint32_t reserved1,
                                         std::uint32_t reserved2)
{
    // A null user goes on to the base class, which requests no card for it.
    if (user && isVideoTogetherPeer(user->uid()))
        return; // the live notice button takes the cell
    GlimmerixOnAir::showCustomTooltip(parent, user, reserved1, reserved2);
}

void GlimmerixOnMaixu::onClicked(UID_T uid)
{
    // Only the live notice button reacts to clicks, and not on the user's own row, so nobody
    // subscribes to themselves.
    if (!isVideoTogetherPeer(uid) || !m_pCardMgr || uid == m_pCardMgr->getCurrentUid())
        return;
    CGlimmerixProtocol* client = CGlimmerixProtocol::instance();
    // A click turns the live notice the other way.
    const bool subscribe = !m_pCardMgr->isSubscribed(uid);
    GLOG(kLogInfo, "GlimmerixOnMaixu::onClicked")
        << (subscribe ? "click subscribe true req" : "click subscribe false req");
    if (client)
        client->ReqSubscribeAnchor(subscribe, uid);
}
