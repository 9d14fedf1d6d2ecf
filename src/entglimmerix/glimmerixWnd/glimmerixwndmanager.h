#pragma once

#include "globaldef.h"
#include "onaircardrecords.h"

#include <QObject>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QTimer>

class GlimmerixWindow;
class OnAirCardMgr;
class QWidget;

// The card manager's only way to the info card: owns the one card window, keeps at
// most one card open, forwards data into it, watches the cursor while it is open and
// passes the card's page requests back.
class GlimmerixWndManager : public QObject
{
    Q_OBJECT

public:
    static constexpr int kCursorWatchInterval = 700;

    GlimmerixWndManager(OnAirCardMgr* cardMgr, QObject* parent);
    ~GlimmerixWndManager() override;

    // True while a card frame exists; a hidden leftover frame is closed on the way.
    bool IsGlimmerixWndOpen();
    void createWindow(const CardRule& rule, QWidget* parent);
    void fillNobleInfo(const NobleInfo& info);
    // Also hands every downloaded photo of the record to the card.
    void fillSingerInfo(const SingerInfo& info);
    void setActivityVisible(bool visible);
    void showWindow(const QPoint& point, const QSize& size);
    void setSubscribeState(UID_T uid, bool subscribed);
    void addUserImage(const QString& path);
    void updateMedalImage(quint32 medalId, const QString& path);
    void updateCarImage(quint32 carId, const QString& path);

    OnAirCardMgr* cardMgr() const { return m_pCardMgr; }
    GlimmerixWindow* window() const { return m_pWindow; }
    const QTimer& cursorWatch() const { return m_checkTimer; }

public Q_SLOTS:
    void onWindowClose();
    void onWindowOpenURL(QString url, bool flag);
    void onCheckCursorInWnd();

private:
    GlimmerixWindow* m_pWindow;
    OnAirCardMgr* m_pCardMgr;
    QTimer m_checkTimer;
};
