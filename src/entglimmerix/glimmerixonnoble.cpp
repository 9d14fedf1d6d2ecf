/*
 * Decides whether a user's row carries a noble badge and supplies its width, drawing and text, and
 * opens the noble card on hover. Width, drawing and text share nobleBadge, so a row reserves space
 * only when a badge will be drawn. Light state comes from the protocol object, levels and records
 * from the card manager.
 */
#include "glimmerixonnoble.h"

#include "GlimmerixProtocol.h"
#include "badgetexts.h"
#include "logstream.h"
#include "modulemgr.h"
#include "onaircardmgr.h"

namespace {

constexpr int kFirstExpiredNoble = 101;
constexpr int kLastExpiredNoble = 107;
// Noble values above this open no card.
constexpr int kLastCardNoble = 10000;

} // namespace

int GlimmerixOnNoble::orderValue(std::uint32_t, std::uint32_t)
{
    return 30000;
}

int GlimmerixOnNobleChan::orderValue(std::uint32_t, std::uint32_t)
{
    return 21;
}

// The caller must have checked m_pCardMgr. Go by the answer, not by noble: for level 103 in
// another user's row it is false while noble is left at 103.
bool GlimmerixOnNoble::nobleBadge(UID_T uid, int& noble) const
{
    noble = 0;
    CGlimmerixProtocol* client = protocol();
    if (!client || !client->hasNobleLight(uid))
        return false;
    noble = m_pCardMgr->nobleLevel(uid);
    if (noble >= kFirstExpiredNoble && noble <= kLastExpiredNoble) {
        ModuleMgr* moduleMgr = ModuleMgr::instance();
        const UID_T myUid = moduleMgr ? moduleMgr->getMyUid() : 0;
        // Compared against the low 32 bits of the own id. Without a module manager the own id
        // counts as 0, so an expired title stays hidden for every non-zero uid.
        return uid == (myUid & 0xFFFFFFFFull);
    }
    return true;
}

int GlimmerixOnNoble::indicatorWidth(ITreeIndicatorUser* user, std::uint32_t, std::uint32_t)
{
    if (!user || !m_pCardMgr)
        return 0;
    int noble = 0;
    return nobleBadge(user->uid(), noble) ? glimmerix::kBadgeSize : 0;
}

double GlimmerixOnNoble::paintIndicator(QPainter* painter, const QRectF& cell, ITreeIndicatorUser* user, std::uint32_t)
{
    if (!painter || !user || !m_pCardMgr)
        return 0.0;
    int noble = 0;
    if (!nobleBadge(user->uid(), noble))
        return 0.0;
    drawBadge(painter, cell, glimmerix::BadgeKind::Noble, noble);
    return glimmerix::kBadgeSize;
}

QString GlimmerixOnNoble::indicatorText(ITreeIndicatorUser* user)
{
    if (!user || !m_pCardMgr)
        return QString();
    const UID_T uid = user->uid();
    int noble = 0;
    if (!nobleBadge(uid, noble))
        return QString();
    // The title comes with the noble record: a row read before its card was opened asks
    // for the record and tells the level meanwhile.
    if (!m_pCardMgr->queryNobleInfo(uid))
        return BadgeTexts::noble(noble, QString());
    return BadgeTexts::noble(noble, m_pCardMgr->nobleInfo(uid).nobleName);
}

void GlimmerixOnNoble::showCustomTooltip(QWidget* parent, ITreeIndicatorUser* user, std::uint32_t, std::uint32_t)
{
    if (!parent) {
        GLOG(kLogWarn, "GlimmerixOnNoble::showCustomTooltip") << "GlimmerixOnNoble : parentwidget is null";
        return;
    }
    // Level 10000 still opens a card, 10001 does not.
    if (!user || !m_pCardMgr || m_pCardMgr->nobleLevel(user->uid()) > kLastCardNoble)
        return;
    requestCard(user, NobleCard, parent);
}

void GlimmerixOnNoble::onClicked(UID_T)
{
}
