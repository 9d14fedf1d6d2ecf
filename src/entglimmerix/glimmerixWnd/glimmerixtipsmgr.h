#pragma once

#include "globaldef.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QTimer>

#include "kivfw/kivframewindow.h"
class OnAirCardMgr;
class QWidget;

// The small renewal tips window for a user whose noble identity has expired: a link
// to the noble privilege page, a dismiss label, closed when the mouse leaves it. The
// card flow never opens it (the card's own red strip makes the offer); showTips is the
// opener its slots expect.
class GlimmerixTipsMgr : public QObject
{
    Q_OBJECT

public:
    // How often the open tips window checks that the mouse is still on it; the card's
    // cursor watch uses the same interval.
    static constexpr int kCloseCheckInterval = 700;
    // The mouse may rest this far below the window (on the underline of the dismiss
    // label) without closing it.
    static constexpr int kBottomSlack = 16;

    GlimmerixTipsMgr(OnAirCardMgr* cardMgr, QObject* parent);
    ~GlimmerixTipsMgr() override;

    // Builds the tips window for uid from its layout through the host's UI creator, at
    // topLeft (global), and starts the close check. False when no window could be built
    // or one is already open.
    bool showTips(UID_T uid, const QPoint& topLeft, QWidget* parent);

    KivFrameWindow* tipsFrame() const { return m_pTipsFrame.data(); }
    const QTimer& closeCheck() const { return m_closeCheck; }

Q_SIGNALS:
    void closeEvent();
    void openURL(QString path, bool flag);

public Q_SLOTS:
    void onXuFeiLabelClicked();
    void onKnowLabelClicked();
    void onMouseleaveWnd();
    void onCheckMouseInWndTimeOut();

private:
    bool isMouseOutside() const;
    void closeTips();

    QPointer<KivFrameWindow> m_pTipsFrame;
    QPointer<OnAirCardMgr> m_pCardMgr;
    QTimer m_closeCheck;
};
