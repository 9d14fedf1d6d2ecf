/*
 * Runs the card that opens on a hover: builds its frame from a layout, fills it with the user's
 * data, places it near the pointer and turns clicks into page openings and subscription requests.
 * CreateCoreWindow comes first because it indexes the widgets by name; initCard then sets the user
 * and kind that the fill methods compare against, and show wires and displays the frame. Closing
 * has two halves: the user's actions only emit closeEvent, while closeWindow does the teardown.
 * Controls absent from a layout are skipped throughout.
 */
#include "glimmerixwindow.h"

#include "GlimmerixProtocol.h"
#include "badgetexts.h"
#include "cardaudioplayer.h"
#include "cardframe.h"
#include "cardscreen.h"
#include "cardspeech.h"
#include "entryapi.h"
#include "glimmerixonair.h"
#include "glimmerixwndmanager.h"
#include "logstream.h"
#include "modulemgr.h"
#include "onaircardmgr.h"
#include "platestyle.h"
#include "userimageshowcontroller.h"
#include "widgets/entglimmerixkivsliderwidgetext.h"

#include "kivfw/kivframeitem.h"
#include "kivfw/kivframewindow.h"
#include "kivfw/kivimagewidget.h"
#include "kivfw/kivlabelwidget.h"
#include "kivfw/kivpushbutton.h"
#include "kivfw/kivtooltip.h"
#include "kivfw/kivwinapi.h"
#include "ktutility/system.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QUrl>

namespace {

// Largest distance, on either axis, between the hover point and the present pointer at which show
// still opens the card.
constexpr int kShowSlack = 10;
constexpr int kOpenAboveCursorShift = 10;
constexpr int kCursorInset = 20;

const QString kImages = QStringLiteral(":/theme/entglimmerix/resources/image/");

QString picture(const char* name)
{
    return kImages + QLatin1String(name);
}

const char kNoticeOff[] = "icon-notice.png";
const char kNoticeOn[] = "icon-notice-01.png";
const char kTitleBand[] = "title-null.png";

} // namespace

GlimmerixWindow::GlimmerixWindow(GlimmerixWndManager* manager)
    : QObject(manager)
    , m_pAudioPlayer(std::make_unique<CardAudioPlayer>())
    , m_pToolTip(new KivTextToolTip(this))
    , m_sites(CardSites::fromSettings())
{
    // Escape is passed on as closeEvent, the same signal the close buttons send.
    connect(&m_escapeFilter, &CardEscapeFilter::escapePressed, this, &GlimmerixWindow::closeEvent);
}

GlimmerixWindow::~GlimmerixWindow()
{
    // A card still open when its channel is left goes with the window.
    delete m_pFrame.data();
}

void GlimmerixWindow::indexWidgets()
{
    // Cleared before the frame is tested, so that no pointers to an earlier frame's widgets stay
    // in the map.
    m_widgets.clear();
    if (!m_pFrame)
        return;
    const QList<KivWidget*> widgets = m_pFrame->findChildren<KivWidget*>();
    m_widgets.reserve(widgets.size());
    // The first of a name wins, as a look-up by name would find it: walked from the last,
    // each widget is hashed once and an earlier one of its name replaces it.
    for (auto it = widgets.crbegin(); it != widgets.crend(); ++it) {
        const QString name = (*it)->objectName();
        if (!name.isEmpty())
            m_widgets.insert(name, *it);
    }
    CardSpeech::nameControls(m_widgets);
}

template <typename T>
T* GlimmerixWindow::find(const char* name) const
{
    // The map holds raw pointers, so the frame is tested before any of them is used. A widget of
    // another type than T gives null just like a missing one, and callers treat both as a control
    // the layout does not have.
    return m_pFrame ? qobject_cast<T*>(m_widgets.value(QLatin1String(name))) : nullptr;
}

UserImageShowController* GlimmerixWindow::imageController() const
{
    return m_pImageCtrl.data();
}

OnAirCardMgr* GlimmerixWindow::cardMgr() const
{
    // The card manager is reached through the parent object, so the result is null when the parent
    // is not a GlimmerixWndManager.
    auto* manager = qobject_cast<GlimmerixWndManager*>(parent());
    return manager ? manager->cardMgr() : nullptr;
}

void GlimmerixWindow::CreateCoreWindow(const QString& layoutPath, QWidget* parent)
{
    const comptr<IZQUICreator> creator = EntryApi::getUICreatorPtr();
    if (!creator) {
        GLOG(kLogWarn, "GlimmerixWindow::CreateCoreWindow") << "IZQUICreatorPtr is null";
        return;
    }
    m_pFrame = creator->createFromXml(layoutPath, QString(), parent);
    if (!m_pFrame) {
        GLOG(kLogInfo, "GlimmerixWindow::CreateCoreWindow") << "createFrom xml return null";
        return;
    }
    glimmerix::prepareFloatingFrame(m_pFrame.data());
    // Stays hidden until show has the data and the position; until then the frame exists but is
    // not visible, a state that CoreWindowIsExist treats as a card to close.
    m_pFrame->hide();
    indexWidgets();
}

void GlimmerixWindow::hideBox(const char* name)
{
    if (auto* box = find<KivWidget>(name)) {
        box->setFixHeight(0);
        box->setVisible2(false);
    }
}

void GlimmerixWindow::initCard(const CardRule& rule)
{
    m_cardUid = rule.uid;
    m_cardKind = rule.kind;
    if (ModuleMgr* moduleMgr = ModuleMgr::instance())
        m_imid = static_cast<std::uint32_t>(moduleMgr->getImid(UID_T(m_cardUid)));
    // For other kinds the uid and number are stored, but the layout is left as it was built.
    if (m_cardKind != SingerCard && m_cardKind != NobleCard)
        return;
    if (auto* title = find<KivFrameItemEx>("Title"))
        title->setImage(picture(kTitleBand));
    if (auto* titleRow = find<KivWidget>("Title1"))
        titleRow->setVisible2(false);
    // One layout can carry the boxes of both kinds, and the one that does not belong is collapsed:
    // SingerBox on a noble card, CarBox on a singer card.
    hideBox(m_cardKind == NobleCard ? "SingerBox" : "CarBox");
}

void GlimmerixWindow::setNoticeImages(bool subscribed)
{
    if (auto* notice = find<KivPushButton>("Notice")) {
        // One picture serves all three image arguments, so the button's look depends on the
        // subscription alone. The accessible name changes along with it, to keep what is heard in
        // step with what is seen.
        const QString image = picture(subscribed ? kNoticeOn : kNoticeOff);
        notice->setImagePaths(image, image, image);
        notice->setAccessibleName(BadgeTexts::liveNotice(subscribed));
    }
}

void GlimmerixWindow::fillNobleInfo(const NobleInfo& info)
{
    // Data for another user than the one given to initCard is dropped, so an answer that belongs
    // to an earlier hover cannot overwrite this card.
    if (info.uid != m_cardUid)
        return;
    if (m_pFrame)
        m_pFrame->setAccessibleName(CardSpeech::windowName(m_cardKind, info.nickName));
    auto* title = find<KivFrameItemEx>("Title");
    // Texts from the backend are drawn as plain text: labels never interpret markup.
    auto* nick = find<KivLabelWidget>("nickScroller");
    if (m_cardKind == SingerCard) {
        if (title)
            title->setImage(picture(kTitleBand));
        if (nick)
            nick->setText(info.nickName);
        if (auto* notice = find<KivPushButton>("Notice")) {
            // The flag is stored as well as drawn, because the next click on the button inverts
            // it.
            if (info.noticeEnabled) {
                m_bSubscribed = info.subscribed;
                setNoticeImages(m_bSubscribed);
            } else {
                notice->setVisible2(false);
            }
        }
        showMedals(info);
        // With no medals the singer card takes the "r-" pictures for its photo background and
        // music band; showCar makes the same choice for the noble card.
        if (info.medals.isEmpty()) {
            if (auto* background = find<KivImageWidget>("BgSingerPic"))
                background->setImagePath(picture("r-photo-bg.png"));
            if (auto* band = find<KivFrameItemEx>("MusicBox"))
                band->setImage(picture("r-music-bg.png"));
        }
    } else if (m_cardKind == NobleCard) {
        if (title)
            title->setImage(picture(kTitleBand));
        if (auto* badge = find<KivImageWidget>("BglvImage")) {
            // The level is the file name: level 3 loads noble/3.png.
            badge->setImagePath(kImages + QStringLiteral("noble/%1.png").arg(info.nobleLevel));
            badge->setAccessibleName(BadgeTexts::noble(static_cast<int>(info.nobleLevel), info.nobleName));
        }
        if (nick)
            nick->setText(info.nickName);
        showCar(info);
        showMedals(info);
    }
    showRenewalStrip(info);
}

// Returns the text of the renewal strip, or an empty string when no strip is due. The current time
// is a parameter, so the result depends on the arguments alone.
QString GlimmerixWindow::renewalTip(const QDateTime& now, const QDateTime& expireDate, quint32 nobleLevel,
                                    const QString& nobleName)
{
    constexpr qint64 kWarnDays = 7;
    constexpr quint32 kExpiredLevels = 100;
    if (now < expireDate) {
        // Calendar days are counted, not spans of 24 hours: from 1 May 23:00 to 8 May 01:00 makes
        // 7 and still warns, while an expiry later on the same day makes 0 and gives no text.
        const qint64 days = now.date().daysTo(expireDate.date());
        // tr fills in %n with the day count and leaves %1 for the noble name that arg supplies.
        if (days >= 1 && days <= kWarnDays)
            return tr("%1身份%n天后到期，续费获赠红钻券", nullptr, int(days)).arg(nobleName);
        return QString();
    }
    // Past the expiry date, only levels above 100 get the expired text: 103 does, 3 does not.
    if (nobleLevel > kExpiredLevels)
        return tr("您的%1身份已过期，续费获赠红钻券").arg(nobleName);
    return QString();
}

void GlimmerixWindow::showRenewalStrip(const NobleInfo& info)
{
    // Hidden first, so that every early return below leaves no strip from an earlier fill.
    auto* strip = find<KivWidget>("xuFeiContainer");
    if (strip)
        strip->setVisible2(false);
    // The offer is made only to the current user on their own card, and not on a singer card.
    if (info.uid == 0 || info.nobleLevel == 0 || !info.isCurUser || m_cardKind == SingerCard)
        return;
    const QString tip = renewalTip(QDateTime::currentDateTime(), info.expireDate, info.nobleLevel, info.nobleName);
    if (tip.isEmpty())
        return;
    if (strip)
        strip->setVisible2(true);
    if (auto* button = find<KivPushButton>("xuFeiBtn"))
        button->setProperty("xuFeiUid", info.uid);
    if (auto* text = find<KivLabelWidget>("xuFeiTips"))
        text->setText(tip);
}

void GlimmerixWindow::showMedals(const NobleInfo& info)
{
    if (info.medals.isEmpty())
        return;
    if (auto* row = find<KivWidget>("XzBox"))
        row->setVisible2(true);
    OnAirCardMgr* mgr = cardMgr();
    // Medals beyond the available slots are not shown, and the spoken count is the limited one, so
    // it agrees with the row.
    const int shown = qMin(kCardMedalSlots, int(info.medals.size()));
    if (auto* label = find<KivLabelWidget>("XzLabel"))
        label->setAccessibleName(CardSpeech::medalRow(shown));
    for (int i = 0; i < shown; ++i) {
        MedalInfo medal;
        if (mgr)
            mgr->getMedalInfo(info.medals.at(i), medal);
        const QByteArray name = "xz" + QByteArray::number(i);
        if (auto* medalSlot = find<KivImageWidget>(name.constData())) {
            medalSlot->setImagePath(medal.imagePath);
            // This property is how updateMedalImage later finds the slot when a picture for that
            // medal comes in.
            medalSlot->setProperty("medalId", medal.medalId);
        }
    }
}

void GlimmerixWindow::showCar(const NobleInfo& info)
{
    // Selects between two sets of pictures: the "r-" ones are for a card without a medal row.
    const bool noMedals = info.medals.isEmpty();
    auto* background = find<KivImageWidget>("BgCarPic");
    if (background)
        background->setImagePath(picture(noMedals ? "r-car-bg.png" : "car-bg.png"));
    auto* plate = find<KivImageWidget>("CarTypeBg");
    auto* plateText = find<KivLabelWidget>("CarType");
    const auto hidePlate = [&] {
        if (plate)
            plate->setVisible2(false);
        if (plateText)
            plateText->setVisible2(false);
    };
    constexpr std::uint32_t kNoCar = 2;
    constexpr std::uint32_t kCarUnknown = 0;
    // State 2 swaps the background for the one without a car and hides the plate; the car widget
    // is not touched.
    if (info.carState == kNoCar) {
        if (background)
            background->setImagePath(picture(noMedals ? "r-car-null.png" : "car-null.png"));
        hidePlate();
        return;
    }
    // Here the ordinary background set above stays and only the plate is hidden, as nothing
    // definite can be shown yet.
    if (info.carState == kCarUnknown) {
        hidePlate();
        return;
    }
    CarInfo car;
    if (OnAirCardMgr* mgr = cardMgr())
        mgr->getCarInfo(info.carId, car);
    // Inside this block the local name hides the picture() helper, so the helper cannot be called
    // here.
    if (auto* picture = find<KivImageWidget>("Car")) {
        picture->setImagePath(car.imagePath);
        // Lets updateCarImage tell whether a picture that arrives later belongs to the car on this
        // card.
        picture->setProperty("carType", car.carId);
    }
    const glimmerix::PlateStyle& style =
        glimmerix::plateStyle(static_cast<int>(info.plateType), static_cast<int>(info.plateLevel));
    if (plate)
        plate->setImagePath(style.image);
    if (plateText) {
        plateText->setTextColor(style.textColor);
        plateText->setFont(style.font);
        plateText->setText(info.plateNumber.isEmpty() ? tr("暂无车牌") : info.plateNumber);
        plateText->setAccessibleName(CardSpeech::plate(info.plateNumber));
    }
}

void GlimmerixWindow::fillSingerInfo(const SingerInfo& info)
{
    if (info.uid != m_cardUid || !m_pFrame)
        return;
    // Made on the first accepted data and reused after that, so maxPicCount of later data has no
    // effect while the controller lives.
    if (!m_pImageCtrl)
        m_pImageCtrl = new UserImageShowController(info.maxPicCount, m_pFrame.data(), m_pFrame.data());
    // Kept for both kinds of card, ahead of the singer check below: onImgClicked and
    // onCameraPushButtonClick use it on a click.
    m_albumLink = info.photoZoneLink;
    if (auto* photo = find<KivImageWidget>("SingerPic"))
        photo->setImagePath(picture("bg-null.png"));
    if (auto* title = find<KivFrameItemEx>("Title"))
        title->setImage(picture(kTitleBand));
    if (auto* titleRow = find<KivWidget>("Title1"))
        titleRow->setVisible2(false);
    // The rest is for singer cards; a noble card has its name and badge from fillNobleInfo, and
    // they must not be replaced here.
    if (m_cardKind != SingerCard)
        return;
    m_pFrame->setAccessibleName(CardSpeech::windowName(m_cardKind, info.nickName));
    if (auto* nick = find<KivLabelWidget>("nickScroller"))
        nick->setText(info.nickName);
    int level = 0;
    if (ModuleMgr::instance()) {
        if (OnAirCardMgr* mgr = cardMgr())
            level = mgr->singerLevel(mgr->cardUser(m_cardUid));
    }
    // The unsigned comparison catches both ends in one test: -1 turns into 4294967295 and so ends
    // at the cap, as does a level that is too high.
    if (static_cast<unsigned>(level) > unsigned(glimmerix::kSingerLevelCap))
        level = glimmerix::kSingerLevelCap;
    if (auto* badge = find<KivImageWidget>("BglvImage")) {
        badge->setImagePath(kImages + QStringLiteral("newlv/big/%1.png").arg(level));
        // Level 0 has no big picture, and so nothing to say.
        badge->setAccessibleName(level > 0 ? BadgeTexts::singerLevel(level) : QString());
    }
}

void GlimmerixWindow::setActivityVisible(bool visible)
{
    if (auto* strip = find<KivWidget>("activityTipContainer"))
        strip->setVisible2(visible);
}

QPoint GlimmerixWindow::placement(int x, int y, const QSize& size, int frameWidth, const QSize& screenSize)
{
    return placement(x, y, size, frameWidth, QRect(QPoint(0, 0), screenSize));
}

// Works out the card's top left corner in global coordinates. On a 1920 by 1080 screen that starts
// at x 1920, a hover at (2500, 800) with a 300 by 400 card is first made relative, (580, 800). As
// 800 is in the lower half, the card opens upwards: y is 800 + 10 - 400 = 410 and x is 580 - 20 =
// 560, which gives (2480, 410) globally.
QPoint GlimmerixWindow::placement(int x, int y, const QSize& size, int frameWidth, const QRect& screen)
{
    x -= screen.x();
    y -= screen.y();
    // In the upper half the card opens downwards instead, with its corner 20 left of and above the
    // hover point, so the pointer starts inside it.
    if (y > screen.height() / 2) {
        y = y + kOpenAboveCursorShift - size.height();
        x -= kCursorInset;
    } else {
        x -= kCursorInset;
        y -= kCursorInset;
    }
    // A card that would reach the right edge is moved left until it ends there. On that 1920 wide
    // screen a relative x of 1780 with a width of 300 becomes 1620.
    if (x + frameWidth >= screen.width())
        x = screen.width() - size.width();
    return QPoint(x + screen.x(), y + screen.y());
}

void GlimmerixWindow::show(int x, int y, const QSize& size)
{
    if (!m_pFrame)
        return;
    const QPoint cursor = QCursor::pos();
    // The pointer may have moved on while the data was fetched. A distance of exactly 10 still
    // opens the card; beyond that the frame stays hidden until CoreWindowIsExist or closeWindow
    // closes it.
    if (qAbs(cursor.x() - x) > kShowSlack || qAbs(cursor.y() - y) > kShowSlack)
        return;
    GLOG(kLogInfo, "GlimmerixWindow::show") << "begin showwindow";
    // Must happen once per frame: the connections not marked unique would be doubled by a second
    // call, and one click on the notice button would then switch the subscription twice.
    connectWidgets();
    // On the screen under the pointer, in its coordinates: with two monitors the card
    // opens where the hover was, not by the primary screen's size.
    QScreen* screen = glimmerix::screenFor(QPoint(x, y));
    const QRect area = screen ? screen->geometry() : QRect();
    const QPoint topLeft = placement(x, y, size, m_pFrame->width(), area);
    if (screen)
        m_pFrame->setScreen(screen);
    // Placed and sized before it is shown: the card never appears at the layout's full
    // height or in the wrong place, and is laid out once, at its own size.
    m_pFrame->setRealFrameGeometry(QRect(topLeft, size));
    // The controller exists only after fillSingerInfo has accepted data. It gets the ratio of the
    // screen chosen here, which can differ from that of the primary one.
    if (m_pImageCtrl && screen)
        m_pImageCtrl->setDevicePixelRatio(screen->devicePixelRatio());
    m_pFrame->updateShape();
    m_pFrame->show();
    CardSpeech::announceOpened(m_pFrame.data());
    // Raised without being activated: the keyboard stays where the user types.
    KivWinAPI::setWindowPos(m_pFrame.data(), KivWinAPI::Top, 0, 0, 0, 0,
                            KivWinAPI::NoMove | KivWinAPI::NoSize | KivWinAPI::NoActivate);
    // As the card does not take the keyboard, a separate filter looks out for Escape from now
    // until closeWindow stops it.
    m_escapeFilter.watch();
}

void GlimmerixWindow::connectWidgets()
{
    // Unique where the same widget may be connected again.
    const auto connectTo = [this](auto* sender, auto signal, auto slot, bool unique) {
        // A null sender is simply passed over, which lets one list of connections serve layouts
        // with different controls.
        if (sender)
            connect(sender, signal, this, slot, unique ? Qt::UniqueConnection : Qt::AutoConnection);
    };
    connectTo(find<KivFrameItemEx>("bgItem"), &KivWidget::leaved, &GlimmerixWindow::onMouseLeaveBgImageItem, true);
    connectTo(find<KivImageWidget>("SingerPic"), &KivWidget::clicked, &GlimmerixWindow::onImgClicked, true);
    connectTo(find<KivImageWidget>("Car"), &KivWidget::clicked, &GlimmerixWindow::onCarClicked, true);
    connectTo(find<KivPushButton>("closeBtn"), &KivWidget::clicked, &GlimmerixWindow::onCloseBtnClicked, false);
    connectTo(find<KivPushButton>("Notice"), &KivWidget::clicked, &GlimmerixWindow::onNoticeButtonClick, false);
    connectTo(find<KivPushButton>("More"), &KivWidget::clicked, &GlimmerixWindow::onMoreButtonClick, false);
    connectTo(find<KivPushButton>("xuFeiBtn"), &KivWidget::clicked, &GlimmerixWindow::onXuFeiBtnClicked, false);
    connectTo(find<KivPushButton>("activityJoinBtn"), &KivWidget::clicked, &GlimmerixWindow::onJoinActivityBtnClicked,
              true);

    // The older card layout's controls, when the frame has them.
    connectTo(find<KivPushButton>("closePushButton"), &KivWidget::clicked, &GlimmerixWindow::onCloseButtonClick, false);
    auto* userImage = find<KivFrameItemEx>("userImage");
    connectTo(userImage, &KivWidget::leaved, &GlimmerixWindow::onMouseLeaveUserImage, false);
    connectTo(userImage, &KivWidget::entered, &GlimmerixWindow::onMouseEnterUserImage, false);
    connectTo(find<KivPushButton>("musicVolPButton"), &KivWidget::clicked, &GlimmerixWindow::onMusicVolPButtonClick,
              false);
    connectTo(find<entglimmerixKivSliderWidgetExt>("volSlider"), &entglimmerixKivSliderWidgetExt::valueChanged,
              &GlimmerixWindow::onVolValueChanged, false);
    connectTo(find<KivPushButton>("setButton"), &KivWidget::clicked, &GlimmerixWindow::onSetButtonClick, false);
    const struct
    {
        const char* name;
        void (GlimmerixWindow::*slot)();
    } tipped[] = {
        {"feedback", &GlimmerixWindow::onFeedbackClick},
        {"zoneImage", &GlimmerixWindow::onZoneImageClick},
        {"homePushButton", &GlimmerixWindow::onHomePushButtonClick},
        {"cameraPushButton", &GlimmerixWindow::onCameraPushButtonClick},
    };
    for (const auto& control : tipped) {
        // Looked up by the base type, since only clicked and the tooltip are needed and the
        // controls may be of different classes.
        auto* widget = find<KivWidget>(control.name);
        connectTo(widget, &KivWidget::clicked, control.slot, false);
        if (widget)
            KivToolTip2::attatchWidget(widget, m_pToolTip);
    }
}

bool GlimmerixWindow::isOpenable(const QString& url, const char* tag) const
{
    // Both ways of opening a page, requestPage and openPage, go through this test, so an address
    // it rejects is logged and goes no further.
    if (KtUtility::system::isWebAddress(QUrl(url)))
        return true;
    GLOG(kLogWarn, tag) << "not a web address, not opened: " << url;
    return false;
}

void GlimmerixWindow::requestPage(const QString& url, bool flag)
{
    if (isOpenable(url, "GlimmerixWindow::requestPage"))
        Q_EMIT openURL(url, flag);
}

void GlimmerixWindow::openPage(const QString& url, bool flag)
{
    if (!isOpenable(url, "GlimmerixWindow::openPage"))
        return;
    if (ModuleMgr* moduleMgr = ModuleMgr::instance())
        moduleMgr->openUrl(url, flag);
}

void GlimmerixWindow::onNoticeButtonClick()
{
    m_bSubscribed = !m_bSubscribed;
    if (!find<KivPushButton>("Notice"))
        return;
    ModuleMgr* moduleMgr = ModuleMgr::instance();
    // On the user's own card no request is sent and the picture stays as it is.
    if (moduleMgr && moduleMgr->getMyUid() == UID_T(m_cardUid))
        return;
    // The picture changes with the click, without waiting for an answer. setSubscribeState
    // overwrites both flag and picture when a state for this user is passed in.
    setNoticeImages(m_bSubscribed);
    if (CGlimmerixProtocol* protocol = CGlimmerixProtocol::instance())
        protocol->ReqSubscribeAnchor(m_bSubscribed, UID_T(m_cardUid));
}

void GlimmerixWindow::onMoreButtonClick()
{
    // The number is looked up afresh at the click; without a ModuleMgr the one stored by initCard
    // is used. 12345 gives the path /u/photo/albums/12345.
    if (ModuleMgr* moduleMgr = ModuleMgr::instance())
        m_imid = static_cast<std::uint32_t>(moduleMgr->getImid(UID_T(m_cardUid)));
    requestPage(m_sites.mainPage(QStringLiteral("/u/photo/albums/%1").arg(m_imid)), true);
}

void GlimmerixWindow::onImgClicked()
{
    openPage(m_sites.albumPage(QString::fromStdString(m_albumLink)), true);
}

void GlimmerixWindow::onCarClicked()
{
    const QString url = m_sites.mainPage(QStringLiteral("/i/privilege/carbarn"));
    GLOG(kLogInfo, "GlimmerixWindow::onCarClicked") << "open car url" << url;
    openPage(url, true);
}

void GlimmerixWindow::onXuFeiBtnClicked()
{
    // Opens the page only when the slot runs for a signal from a push button.
    if (qobject_cast<KivPushButton*>(sender()))
        openPage(m_sites.mainPage(QStringLiteral("/i/privilege/noble")), true);
}

void GlimmerixWindow::onJoinActivityBtnClicked()
{
    if (ModuleMgr::instance())
        openPage(m_sites.mobilePage(QStringLiteral("/act/2014spring_valentine/index.html?flag=kpt")), true);
}

void GlimmerixWindow::onCloseBtnClicked()
{
    Q_EMIT closeEvent();
}

void GlimmerixWindow::onCloseButtonClick()
{
    Q_EMIT closeEvent();
}

void GlimmerixWindow::onMouseLeaveBgImageItem()
{
    checkLeave();
}

void GlimmerixWindow::checkLeave()
{
    // The background item's leave signal is not enough to close the card, because the pointer can
    // be off that item and still within the frame.
    if (m_pFrame && !m_pFrame->geometry().contains(QCursor::pos()))
        Q_EMIT closeEvent();
}

void GlimmerixWindow::onMouseLeaveUserImage()
{
    if (auto* bar = find<KivFrameItem>("bg_home"))
        bar->setVisible2(false);
}

void GlimmerixWindow::onMouseEnterUserImage()
{
    if (auto* bar = find<KivFrameItem>("bg_home"))
        bar->setVisible2(true);
}

void GlimmerixWindow::onMusicVolPButtonClick()
{
    m_bSoundOn = !m_bSoundOn;
    auto* button = find<KivPushButton>("musicVolPButton");
    if (!button)
        return;
    // No pictures are configured for the sound switch.
    button->setImagePath(QString());
    // Muting leaves m_volume alone, so switching the sound back on returns to the last slider
    // value.
    m_pAudioPlayer->setVolume(m_bSoundOn ? m_volume : 0);
}

void GlimmerixWindow::onVolValueChanged(qreal value)
{
    // The slider value is scaled by 10000 and its fraction cut off: 0.25 becomes 2500.
    m_volume = static_cast<int>(value * 10000);
    m_pAudioPlayer->setVolume(m_volume);
}

void GlimmerixWindow::onSetButtonClick()
{
    // Nothing configures this link.
    requestPage(QString(), true);
}

void GlimmerixWindow::onHomePushButtonClick()
{
    // Nothing configures this link.
    requestPage(QString(), true);
}

void GlimmerixWindow::onCameraPushButtonClick()
{
    // Passes the link on as it was received, while onImgClicked first turns it into the main
    // site's album page.
    requestPage(QString::fromStdString(m_albumLink), true);
}

void GlimmerixWindow::onFeedbackClick()
{
    requestPage(m_sites.feedbackRoot(), false);
}

void GlimmerixWindow::onZoneImageClick()
{
    requestPage(m_sites.mobileRoot(), false);
}

void GlimmerixWindow::setSubscribeState(UID_T uid, bool subscribed)
{
    // A card that has no user yet (uid 0) accepts no state, not even one reported for uid 0.
    if (!m_pFrame || !find<KivPushButton>("Notice") || m_cardUid == 0 || UID_T(m_cardUid) != uid)
        return;
    m_bSubscribed = subscribed;
    setNoticeImages(subscribed);
}

void GlimmerixWindow::addUserImage(const QString& path)
{
    // Pictures that come before fillSingerInfo has made the controller are dropped.
    if (m_pImageCtrl)
        m_pImageCtrl->addImage(path);
}

void GlimmerixWindow::updateMedalImage(quint32 medalId, const QString& path)
{
    for (int i = 0; i < kCardMedalSlots; ++i) {
        const QByteArray name = "xz" + QByteArray::number(i);
        auto* medalSlot = find<KivImageWidget>(name.constData());
        // A slot that was never filled has no such property. Without the validity test it would
        // read as 0 and match a medal id of 0. The loop does not stop at a match, so a medal
        // present in two slots is updated in both.
        const QVariant shown = medalSlot ? medalSlot->property("medalId") : QVariant();
        if (shown.isValid() && shown.toUInt() == medalId)
            medalSlot->setImagePath(path);
    }
}

void GlimmerixWindow::updateCarImage(quint32 carId, const QString& path)
{
    auto* car = find<KivImageWidget>("Car");
    const QVariant shown = car ? car->property("carType") : QVariant();
    // A picture for another car than the one on the card is ignored, and so is one that comes
    // before showCar has recorded an id.
    if (shown.isValid() && shown.toUInt() == carId)
        car->setImagePath(path);
}

bool GlimmerixWindow::isCursorInWindow() const
{
    return m_pFrame && m_pFrame->geometry().contains(QCursor::pos());
}

void GlimmerixWindow::closeWindow()
{
    // Cuts this object's outgoing signals first, so that a leave signal raised while the frame
    // closes cannot send closeEvent to the listeners again. Signals from the widgets to this
    // object stay connected.
    disconnect(this, nullptr, nullptr, nullptr);
    m_escapeFilter.stop();
    if (m_pFrame)
        m_pFrame->close();
    m_pAudioPlayer->stop();
    // If the frame has already taken the controller with it, the pointer is null and the delete
    // does nothing.
    delete m_pImageCtrl.data();
}

bool GlimmerixWindow::CoreWindowIsExist()
{
    // This query has a side effect: a frame that exists but is not visible is closed. That
    // includes one just built, so asking between CreateCoreWindow and show ends the card before it
    // has opened.
    if (m_pFrame && !m_pFrame->isVisible()) {
        GLOG(kLogWarn, "GlimmerixWindow::CoreWindowIsExist") << "wnd is visible?" << false;
        closeWindow();
    }
    return !m_pFrame.isNull();
}
