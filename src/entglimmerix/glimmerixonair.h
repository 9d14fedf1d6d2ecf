#pragma once

#include "badgepicture.h"
#include "globaldef.h"
#include "onaircardrecords.h"

#include <QObject>
#include <QSet>
#include <QString>

class CGlimmerixProtocol;
class OnAirCardMgr;

// The singer level badge on the on-air card, and the base of the other badges: the
// host asks it for a width, lets it paint and tells it about hovers and clicks, and a
// host that reads its rows aloud asks it what the badge says.
class GlimmerixOnAir : public QObject, public ITreeIndicatorHandler, public ITreeIndicatorText
{
    Q_OBJECT
    Q_INTERFACES(ITreeIndicatorText)

public:
    explicit GlimmerixOnAir(OnAirCardMgr* cardMgr);
    ~GlimmerixOnAir() override;

    int orderValue(std::uint32_t reserved1, std::uint32_t reserved2) override;
    int indicatorWidth(ITreeIndicatorUser* user, std::uint32_t reserved1, std::uint32_t reserved2) override;
    double paintIndicator(QPainter* painter, const QRectF& cell, ITreeIndicatorUser* user,
                          std::uint32_t reserved) override;
    int optionValue(std::uint32_t reserved) override;
    void showCustomTooltip(QWidget* parent, ITreeIndicatorUser* user, std::uint32_t reserved1,
                           std::uint32_t reserved2) override;
    void onClicked(UID_T uid) override;
    QObject* handlerObject() override;
    QString indicatorText(ITreeIndicatorUser* user) override;

    // Repaint requests from the card manager.
    void repaintSinger(const SingerInfo& info);
    void repaintUsers(const QSet<UID_T>& uids);

Q_SIGNALS:
    void userInfoUpdated(const QSet<UID_T>& uids);

protected:
    CGlimmerixProtocol* protocol() const;
    // Draws the badge of this kind and level, centred in the cell.
    void drawBadge(QPainter* painter, const QRectF& cell, glimmerix::BadgeKind kind, int level) const;
    // The singer card (kind 0) or noble card (kind 1) for the hovered user.
    void requestCard(ITreeIndicatorUser* user, int kind, QWidget* parent) const;

    OnAirCardMgr* m_pCardMgr;
};

// The singer level badge in the channel user tree.
class GlimmerixOnSingerChan : public GlimmerixOnAir
{
    Q_OBJECT

public:
    using GlimmerixOnAir::GlimmerixOnAir;
    int orderValue(std::uint32_t reserved1, std::uint32_t reserved2) override;
};

namespace glimmerix {

constexpr int kSingerLevelCap = 50;

// The level the badge shows: levels above 50 (compared unsigned) show 50.
int shownSingerLevel(int level);

} // namespace glimmerix
