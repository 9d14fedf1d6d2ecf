#pragma once

#include "hostapi/iunk.h"

#include <QRect>
#include <QWidget>

class SandboxSession;

// The on-air card: the user holding the mic, with the badges of the handlers
// registered for it. Resting the mouse on a badge calls showCustomTooltip, a
// click onClicked, as in the channel tree. A screen reader hears the holder as its
// name and the badges as its description.
class OnAirStrip : public QWidget
{
    Q_OBJECT
public:
    explicit OnAirStrip(SandboxSession& session, QWidget* parent = nullptr);

    // Where the badge row is drawn, in widget coordinates.
    QRect badgeRow() const;
    UID_T holder() const;
    // "On air: Aurora", and what the holder's badges say.
    QString spokenName() const;
    QString spokenBadges() const;

    QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    SandboxSession& m_session;
};
