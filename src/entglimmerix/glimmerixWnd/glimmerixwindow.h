#pragma once

#include "cardescapefilter.h"
#include "cardsites.h"
#include "globaldef.h"
#include "onaircardrecords.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>

#include <memory>
#include <string>

class CardAudioPlayer;
class GlimmerixWndManager;
#include "kivfw/kivframewindow.h"
class KivTextToolTip;
class KivWidget;
class OnAirCardMgr;
class UserImageShowController;

// The frameless info card beside the cursor: a singer card (kind 0) or a noble card
// (kind 1), built from the card layout through the host's UI creator, filled from the
// card manager's records and closed when the cursor leaves it. Driven only by its
// manager, which also receives its two signals.
class GlimmerixWindow : public QObject
{
    Q_OBJECT

public:
    explicit GlimmerixWindow(GlimmerixWndManager* manager);
    ~GlimmerixWindow() override;

    void CreateCoreWindow(const QString& layoutPath, QWidget* parent);
    void initCard(const CardRule& rule);
    void fillNobleInfo(const NobleInfo& info);
    void fillSingerInfo(const SingerInfo& info);
    void setActivityVisible(bool visible);
    // (x, y): where the badge was hovered; size: the card's size.
    void show(int x, int y, const QSize& size);

    void setSubscribeState(UID_T uid, bool subscribed);
    void addUserImage(const QString& path);
    void updateMedalImage(quint32 medalId, const QString& path);
    void updateCarImage(quint32 carId, const QString& path);
    bool isCursorInWindow() const;
    void closeWindow();
    bool CoreWindowIsExist();

    KivFrameWindow* frame() const { return m_pFrame.data(); }
    UserImageShowController* imageController() const;
    CardAudioPlayer* audioPlayer() const { return m_pAudioPlayer.get(); }
    bool isSubscribed() const { return m_bSubscribed; }
    const CardEscapeFilter& escapeFilter() const { return m_escapeFilter; }
    int volume() const { return m_volume; }
    const CardSites& sites() const { return m_sites; }

    // The renewal strip's text for the user's own noble card at now; empty when the
    // strip stays hidden (more than a week or less than a day ahead, or expired with a
    // level of 100 or below).
    static QString renewalTip(const QDateTime& now, const QDateTime& expireDate, quint32 nobleLevel,
                              const QString& nobleName);
    // The card's top-left corner for a hover at (x, y) on a screen of screenSize: above
    // the cursor on the lower half of the screen, else below it; kept off the right edge.
    static QPoint placement(int x, int y, const QSize& size, int frameWidth, const QSize& screenSize);
    // The same on a screen anywhere on the desktop (global coordinates): the rule works in
    // the screen's own coordinates, so one screen at (0, 0) places as above.
    static QPoint placement(int x, int y, const QSize& size, int frameWidth, const QRect& screen);

Q_SIGNALS:
    void closeEvent();
    void openURL(QString path, bool flag);

public Q_SLOTS:
    void onMouseLeaveBgImageItem();
    void onImgClicked();
    void onCarClicked();
    void onCloseBtnClicked();
    void onNoticeButtonClick();
    void onMoreButtonClick();
    void onXuFeiBtnClicked();
    void onJoinActivityBtnClicked();
    // The older card layout's controls; the card layout has none of them.
    void onCloseButtonClick();
    void onMouseLeaveUserImage();
    void onMouseEnterUserImage();
    void onMusicVolPButtonClick();
    void onVolValueChanged(qreal value);
    void onSetButtonClick();
    void onHomePushButtonClick();
    void onCameraPushButtonClick();
    void onFeedbackClick();
    void onZoneImageClick();

public:
    void checkLeave();

private:
    // The frame's named widgets, looked up once when the frame is built: a card is filled
    // and connected through some forty look-ups, each of which would walk the whole tree.
    void indexWidgets();
    template <typename T>
    T* find(const char* name) const;
    OnAirCardMgr* cardMgr() const;
    void connectWidgets();
    void showMedals(const NobleInfo& info);
    void showCar(const NobleInfo& info);
    void showRenewalStrip(const NobleInfo& info);
    void setNoticeImages(bool subscribed);
    void hideBox(const char* name);
    // Page requests: only http and https addresses with a host leave the card.
    void requestPage(const QString& url, bool flag);
    void openPage(const QString& url, bool flag);
    bool isOpenable(const QString& url, const char* tag) const;

    QPointer<KivFrameWindow> m_pFrame;
    // Valid while m_pFrame is: the widgets live and die with their frame.
    QHash<QString, KivWidget*> m_widgets;
    bool m_bSubscribed = false;
    bool m_bSoundOn = true;
    std::uint32_t m_cardUid = 0;
    std::uint32_t m_imid = 0;
    int m_cardKind = SingerCard;
    // A child of m_pFrame: a frame that goes by itself (the window system closes it)
    // takes its strip along, and the next frame gets its own.
    QPointer<UserImageShowController> m_pImageCtrl;
    std::unique_ptr<CardAudioPlayer> m_pAudioPlayer;
    std::string m_albumLink;
    int m_volume = 10000;
    KivTextToolTip* m_pToolTip;
    CardSites m_sites;
    CardEscapeFilter m_escapeFilter;
};
