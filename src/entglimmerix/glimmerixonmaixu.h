#pragma once

#include "glimmerixonair.h"

// The mic queue's badge: a live notice button for video-together peers, a heart for
// users who joined the activity, else the singer level.
class GlimmerixOnMaixu : public GlimmerixOnAir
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

    // On video together in multi-video mode, and not the user at the head of the queue.
    static bool isVideoTogetherPeer(UID_T uid);
};

namespace glimmerix {

constexpr int kMaixuSingerWidth = 20;

} // namespace glimmerix
