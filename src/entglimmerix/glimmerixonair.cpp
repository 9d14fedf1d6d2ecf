/*
 * Shows a singer level badge in the host's user rows and turns hovers into card requests. Width,
 * paint and text each test the user's singer light in the protocol, so a user without one gets no
 * space, no drawing and no text. The level comes from the card manager and is capped the same way
 * for picture and text. Repaints run the other way: the repaint methods emit userInfoUpdated with
 * the users concerned. Subclasses replace single answers and reuse the rest.
 */
#include "glimmerixonair.h"

#include "GlimmerixProtocol.h"
#include "badgepixmapcache.h"
#include "badgetexts.h"
#include "logstream.h"
#include "onaircardmgr.h"

#include <QCursor>
#include <QPainter>
#include <QRectF>

GlimmerixOnAir::GlimmerixOnAir(OnAirCardMgr* cardMgr)
    : QObject(nullptr)
    , m_pCardMgr(cardMgr)
{
}

GlimmerixOnAir::~GlimmerixOnAir() = default;

int GlimmerixOnAir::orderValue(std::uint32_t, std::uint32_t)
{
    return 30000;
}

int GlimmerixOnSingerChan::orderValue(std::uint32_t, std::uint32_t)
{
    return 33;
}

int GlimmerixOnAir::optionValue(std::uint32_t)
{
    return 0;
}

QObject* GlimmerixOnAir::handlerObject()
{
    return this;
}

CGlimmerixProtocol* GlimmerixOnAir::protocol() const
{
    // May be null, so callers test the result before asking for a light.
    return m_pCardMgr ? m_pCardMgr->protocol() : nullptr;
}

int GlimmerixOnAir::indicatorWidth(ITreeIndicatorUser* user, std::uint32_t, std::uint32_t)
{
    if (!user || !m_pCardMgr)
        return 0;
    CGlimmerixProtocol* client = protocol();
    // Zero reserves no room. The light condition has to match the one in paintIndicator, or a row
    // would keep an empty gap or be painted without space.
    return client && client->hasSingerLight(user->uid()) ? glimmerix::kBadgeSize : 0;
}

double GlimmerixOnAir::paintIndicator(QPainter* painter, const QRectF& cell, ITreeIndicatorUser* user, std::uint32_t)
{
    if (!painter || !user || !m_pCardMgr)
        return 0.0;
    const UID_T uid = user->uid();
    CGlimmerixProtocol* client = protocol();
    if (!client || !client->hasSingerLight(uid))
        return 0.0;
    // Uses the same capped level as indicatorText, so that the spoken and the drawn level agree.
    drawBadge(painter, cell, glimmerix::BadgeKind::SingerLevel,
              glimmerix::shownSingerLevel(m_pCardMgr->singerLevel(uid)));
    return glimmerix::kBadgeSize;
}

QString GlimmerixOnAir::indicatorText(ITreeIndicatorUser* user)
{
    if (!user || !m_pCardMgr)
        return QString();
    const UID_T uid = user->uid();
    CGlimmerixProtocol* client = protocol();
    if (!client || !client->hasSingerLight(uid))
        return QString();
    return BadgeTexts::singerLevel(glimmerix::shownSingerLevel(m_pCardMgr->singerLevel(uid)));
}

void GlimmerixOnAir::showCustomTooltip(QWidget* parent, ITreeIndicatorUser* user, std::uint32_t, std::uint32_t)
{
    if (!parent) {
        GLOG(kLogWarn, "GlimmerixOnAir::showCustomTooltip") << "parentwidget is null";
        return;
    }
    // A null user is not tested here; requestCard drops it.
    requestCard(user, SingerCard, parent);
}

void GlimmerixOnAir::onClicked(UID_T)
{
}

void GlimmerixOnAir::repaintSinger(const SingerInfo& info)
{
    // Only the uid of the record is used, wrapped as a set of one.
    Q_EMIT userInfoUpdated(QSet<UID_T>{UID_T(info.uid)});
}

void GlimmerixOnAir::repaintUsers(const QSet<UID_T>& uids)
{
    Q_EMIT userInfoUpdated(uids);
}

void GlimmerixOnAir::drawBadge(QPainter* painter, const QRectF& cell, glimmerix::BadgeKind kind, int level) const
{
    // Uses the card manager without a test, so callers must have checked it first.
    glimmerix::drawBadge(painter, cell, m_pCardMgr->badgePixmaps(), kind, level);
}

void GlimmerixOnAir::requestCard(ITreeIndicatorUser* user, int kind, QWidget* parent) const
{
    if (!user || !m_pCardMgr)
        return;
    // The card is placed by the global cursor position at this moment, not by the row's cell.
    m_pCardMgr->requestShowCard(user->uid(), QPointF(QCursor::pos()), kind, parent);
}

namespace glimmerix {

int shownSingerLevel(int level)
{
    // Compared unsigned, so a negative level counts as very large: -1 shows 50, as 51 does, while
    // 0 stays 0.
    return static_cast<int>(qMin(static_cast<unsigned>(level), static_cast<unsigned>(kSingerLevelCap)));
}

} // namespace glimmerix
