#pragma once

#include "glimmerixonair.h"

// The noble badge on the on-air card. An expired title (101 to 107) shows only in the
// logged-in user's own row.
class GlimmerixOnNoble : public GlimmerixOnAir
{
    Q_OBJECT

public:
    using GlimmerixOnAir::GlimmerixOnAir;

    int orderValue(std::uint32_t reserved1, std::uint32_t reserved2) override;
    int indicatorWidth(ITreeIndicatorUser* user, std::uint32_t reserved1, std::uint32_t reserved2) override;
    double paintIndicator(QPainter* painter, const QRectF& cell, ITreeIndicatorUser* user,
                          std::uint32_t reserved) override;
    void showCustomTooltip(QWidget* parent, ITreeIndicatorUser* user, std::uint32_t reserved1,
                           std::uint32_t reserved2) override;
    void onClicked(UID_T uid) override;
    QString indicatorText(ITreeIndicatorUser* user) override;

private:
    // The noble value to draw for the user, or 0 when there is no badge.
    bool nobleBadge(UID_T uid, int& noble) const;
};

// The noble badge in the channel user tree.
class GlimmerixOnNobleChan : public GlimmerixOnNoble
{
    Q_OBJECT

public:
    using GlimmerixOnNoble::GlimmerixOnNoble;
    int orderValue(std::uint32_t reserved1, std::uint32_t reserved2) override;
};
