#pragma once

#include "hostapi/iunk.h"

#include <QRect>
#include <QWidget>

class SandboxSession;

// The on-air card: the user holding the mic, with the badges of the handlers
// registered for it. Resting the mouse on a badge calls showCustomTooltip, a
// click onClicked, as in the channel tree.
class OnAirStrip : public QWidget
{
    Q_OBJECT
public:
    explicit OnAirStrip(SandboxSession& session, QWidget* parent = nullptr);

    // Where the badge row is drawn, in widget coordinates.
    QRect badgeRow() const;
    UID_T holder() const;

    QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    SandboxSession& m_session;
};
