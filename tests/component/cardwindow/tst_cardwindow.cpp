// The info card through the card manager, the window manager and the real layout on
// the host kit: what a hover builds and shows, how the card fills, updates and closes,
// the pages it opens, the renewal tips window, and what a screen reader finds in it.
#include "cardtestcase.h"
#include "glimmerixtestmain.h"

#include "GlimmerixProtocol.h"
#include "cardaudioplayer.h"
#include "componenttranslation.h"
#include "glimmerixtipsmgr.h"
#include "glimmerixwindow.h"
#include "glimmerixwndmanager.h"
#include "onaircardmgr.h"
#include "userimageshowcontroller.h"

#include "kivfw/kivframeitem.h"
#include "kivfw/kivframewindow.h"
#include "kivfw/kivimagewidget.h"
#include "kivfw/kivlabelwidget.h"
#include "kivfw/kivpushbutton.h"
#include "kivfw/kivtheme.h"
#include "kivfw/kivwinapi.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QCursor>
#include <QDir>
#include <QPainter>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QUrl>
#include <QUrlQuery>
#include <QtTest>

namespace {

// The user most cards here are about. It must differ from kMyUid, because the renewal strip and
// the live notice button behave differently on the user's own card. initTestCase() gives this user
// the number 880001, which the expected album addresses contain.
constexpr UID_T kOther = 10001;
const QString kImages = QStringLiteral(":/theme/entglimmerix/resources/image/");
// The card opens 20 pixels left of and above the hover point, so its top-left is (280, 280) and a
// cursor left at (300, 300) lies inside it. A test that never moves the cursor therefore keeps its
// card open through the cursor watch.
const QPoint kHover(300, 300);

// The name may hold a subfolder, as in "newlv/big/37.png".
QString image(const char* name)
{
    return kImages + QLatin1String(name);
}

// The link is exactly what the album row of pages_data() expects to land on, so the two must
// change together. hostileRecords() swaps it for an address that must not open.
SingerInfo singerRecord(std::uint32_t uid)
{
    SingerInfo info;
    info.uid = uid;
    info.maxPicCount = 3;
    info.photoZoneLink = "http://127.0.0.1:18080/zone/880001/?page=albumList";
    return info;
}

// Medal ids count up from 100, so medals = 3 gives 100, 101 and 102, and the slot checks rely on
// slot i holding medal 100 + i. Car 7 likewise matches the "/cars/7.png" checks. The expiry date
// is left unset for the tests that need one to fill in.
NobleInfo nobleRecord(std::uint32_t uid, int medals)
{
    NobleInfo info;
    info.uid = uid;
    info.noticeEnabled = true;
    info.nobleName = QString::fromUtf16(u"王爵");
    info.carState = 1;
    info.carId = 7;
    info.plateType = 2;
    info.plateLevel = 3;
    info.plateNumber = QStringLiteral("GLX 001");
    for (int i = 0; i < medals; ++i)
        info.medals.append(std::uint32_t(100 + i));
    return info;
}

// The page behind a logged-in jump, or the address itself.
QString landing(const QString& opened)
{
    // A jump carries its target percent-encoded in busiUrl. Full decoding gives back a target with
    // a query of its own, such as "index.html?flag=kpt", exactly as the rows spell it. A jump
    // without busiUrl gives an empty string, which matches no expected page.
    const QUrl url(opened);
    if (url.path() != QLatin1String("/lgn/jump/authentication.do"))
        return opened;
    return QUrlQuery(url).queryItemValue(QStringLiteral("busiUrl"), QUrl::FullyDecoded);
}

// A 400 x 200 photo of one colour saved in folder; empty when it could not be saved.
QString savedPhoto(const QTemporaryDir& folder, const char* name, Qt::GlobalColor color)
{
    // The 2:1 shape differs from the 262 x 197 photo area, so a size check on the widget shows
    // that the photo was fitted to it and not merely loaded. One flat colour keeps a pixel check
    // independent of scaling and cropping.
    QImage picture(400, 200, QImage::Format_RGB32);
    picture.fill(color);
    const QString path = folder.filePath(QLatin1String(name));
    // QVERIFY returns from the enclosing function without a value, so it cannot be used here.
    // Failure is reported as an empty path, and each caller verifies the path before using it.
    return picture.save(path) ? path : QString();
}

} // namespace

using cardtest::kMyUid;

// Drives the info card from records to pixels. QtTest runs the private slots by name: init() and
// cleanup() surround each test row, and an X_data() slot supplies the rows of X(). Most tests
// store records and request a card through hover(), then read the built frame back by widget name.
// Closing deletes the frame later, through a posted event, so a test flushes DeferredDelete
// events, or waits in the event loop, before it checks that the frame is gone. A test that leaves
// the channel has to enter it again before cleanup().
class TestCardWindow : public CardTestCase
{
    Q_OBJECT

private:
    // Asked for on each call and not kept, because tests leave and re-enter the channel, and a
    // pointer held from before leaving may no longer be valid.
    GlimmerixWndManager* windows() { return mgr()->windowManager(); }
    GlimmerixWindow* window() { return windows()->window(); }

    // Looks in the built frame whether or not it is shown. The result is null without a frame, and
    // also when the name belongs to a widget of another type, so T has to fit the layout. Many
    // callers use the result unchecked, which is why they verify shownCard() first.
    template <typename T>
    T* widget(const char* name)
    {
        KivFrameWindow* frame = m_host.cardFrame();
        return frame ? frame->findChild<T*>(QLatin1String(name)) : nullptr;
    }
    // False for a missing widget as well as for a hidden one, so !visible(name) also holds on a
    // card that has no such widget.
    bool visible(const char* name) { return widget<KivWidget>(name) && widget<KivWidget>(name)->isVisible(); }

    // Stores the records (noble last, as an answer does) with the medal and car pictures
    // they name, then hovers at `at` with the cursor at `cursor`.
    void hover(const NobleInfo& noble, int kind, QPoint at = kHover, QPoint cursor = kHover,
               const SingerInfo* singer = nullptr)
    {
        // A medal that a test registered before calling hover() is expected to keep its first
        // record. sevenMedalsShowSixAndLatePictures() relies on this: it stores medal 102 without
        // a picture and still finds that slot empty after this loop has offered "/medals/102.png".
        for (std::uint32_t medal : noble.medals)
            mgr()->addMedalInfo(MedalInfo{medal, QString(), QStringLiteral("/medals/%1.png").arg(medal)});
        mgr()->addCarInfo(CarInfo{noble.carId, QString(), QStringLiteral("/cars/%1.png").arg(noble.carId)});
        // Only a singer card gets a singer record. Without one from the caller it is built for the
        // noble's uid, so that both records describe the same user.
        if (kind == SingerCard)
            mgr()->OnResSingerInfo(singer ? *singer : singerRecord(noble.uid));
        // The answer handler gets a copy of its own, so the caller's record stays as it was and
        // can still be compared with the card afterwards, as hostileRecords() does with the plate
        // number.
        NobleInfo copy = noble;
        mgr()->OnResNobleInfo(copy);
        // The cursor has to be in place before the request: a card whose cursor is already away
        // from the hover point is built but not shown.
        QCursor::setPos(cursor);
        mgr()->requestShowCard(noble.uid, QPointF(at), kind, nullptr);
    }

    // The host kit's list of opened addresses is not cleared between tests, so each test remembers
    // its length at the start. With 3 addresses already there, the first one the test opens is at
    // index 3.
    int m_openedBefore = 0;

    // The open card's accessible children, as "role: name" (b: button, t: text).
    QStringList spokenCard()
    {
        // Children are taken in index order, so the list also fixes the order in which they are
        // read out. Any role other than push button is written as text. Without a card the list is
        // empty.
        QStringList said;
        QAccessibleInterface* card = QAccessible::queryAccessibleInterface(m_host.shownCard());
        for (int i = 0; card && i < card->childCount(); ++i) {
            QAccessibleInterface* child = card->child(i);
            const char* role = child->role() == QAccessible::PushButton ? "b: " : "t: ";
            said.append(QLatin1String(role) + child->text(QAccessible::Name));
        }
        return said;
    }

    // Where the first page opened since the test began lands, once it is opened.
    QString openedLanding()
    {
        // Pages may open some time after the click, hence the wait of up to two seconds. If none
        // opens the result is empty, so the caller's comparison fails showing the page it
        // expected.
        const QStringList& opened = m_host.kit().openedUrls();
        if (!QTest::qWaitFor([&] { return opened.size() > m_openedBefore; }, 2000))
            return QString();
        return landing(opened.at(m_openedBefore));
    }
    bool nothingOpened()
    {
        // That nothing opens can only be seen over a stretch of time. The pause lets an opening
        // that is already on its way arrive before the list is compared.
        QTest::qWait(100);
        return m_host.kit().openedUrls().size() == m_openedBefore;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Values inherited from the shell would replace the default hosts that pages_data() spells
        // out. The feedback host is set instead of cleared, so its row shows that the variable
        // takes effect. All of this comes before the base set-up, so anything started there
        // already sees it.
        for (const char* variable : {"GLIMMERIX_MAIN_SITE_HOST", "GLIMMERIX_MOBILE_SITE_HOST"})
            qunsetenv(variable);
        qputenv("GLIMMERIX_FEEDBACK_SITE_HOST", "feedback.test:8443");
        // This number ends up in the album addresses, such as "/u/photo/albums/880001".
        m_host.kit().buddyList().setUserInfo(kOther, {{L"imid", L"880001"}});
        CardTestCase::initTestCase();
    }

    void init()
    {
        // A failed check inside the base init() only returns from that function, so the failure
        // has to be asked for here. Without this the code below would go on to use a manager that
        // may never have come up.
        CardTestCase::init();
        if (QTest::currentTestFailed())
            return;
        QVERIFY(windows());
        // A frame left by an earlier row would make the next hover be dropped as a second card, so
        // this is caught here and not in the middle of a test.
        QVERIFY(!m_host.cardFrame());
        // Taken last, so that anything opened during set-up does not count as opened by the test.
        m_openedBefore = int(m_host.kit().openedUrls().size());
    }

    void cleanup()
    {
        // The card is closed while the channel is still there, before the base class takes its
        // part down. The final flush carries out deletions that are still posted, so no frame
        // reaches the next init().
        m_host.closeCard();
        CardTestCase::cleanup();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The heights add up from the parts: a 70 pixel title, then a 201 pixel photo box or a 158
    // pixel car box, then 34 pixels for the medal row if there are medals. A singer with medals
    // gives 70 + 201 + 34 = 305 and a noble without gives 70 + 158 = 228. The "r-" backgrounds
    // belong to cards whose box is the last thing on the card.
    void cardBoxesByKind_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("medals");
        QTest::addColumn<int>("height");
        QTest::addColumn<QString>("box");        // the box the kind shows
        QTest::addColumn<QString>("background"); // that box's background picture
        QTest::newRow("singer with medals") << 0 << 2 << 305 << "SingerBox"
                                            << "photo-bg.png";
        QTest::newRow("singer without medals") << 0 << 0 << 271 << "SingerBox"
                                               << "r-photo-bg.png";
        QTest::newRow("noble with medals") << 1 << 2 << 262 << "CarBox"
                                           << "car-bg.png";
        QTest::newRow("noble without medals") << 1 << 0 << 228 << "CarBox"
                                              << "r-car-bg.png";
    }
    void cardBoxesByKind()
    {
        QFETCH(int, kind);
        QFETCH(int, medals);
        QFETCH(int, height);
        QFETCH(QString, box);
        QFETCH(QString, background);
        // Six medals would fill the row, but two are enough here: the row's height depends on
        // whether there are medals, not on how many.
        hover(nobleRecord(std::uint32_t(kOther), medals), kind);
        KivFrameWindow* card = m_host.shownCard();
        QVERIFY(card);
        // 300 - 20 gives a top-left of (280, 280) for every kind; only the height varies with the
        // kind and the medals.
        QCOMPARE(card->geometry(), QRect(kHover - QPoint(20, 20), QSize(270, height)));
        QVERIFY(card->testAttribute(Qt::WA_DeleteOnClose));
        QVERIFY(card->windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(card->parentWidget(), m_host.channel().getWidget());
        QVERIFY(visible(box.toLatin1().constData()));
        QVERIFY(!visible(kind == 0 ? "CarBox" : "SingerBox"));
        // The medal row is left out altogether when there are no medals, which is what makes the
        // card 34 pixels shorter.
        QCOMPARE(visible("XzBox"), medals > 0);
        QVERIFY(!visible("Title1"));
        QCOMPARE(widget<KivFrameItemEx>("Title")->image(), image("title-null.png"));
        // Each kind has a background widget of its own, so the name has to be chosen by kind
        // before the picture can be compared.
        const char* backgroundName = kind == 0 ? "BgSingerPic" : "BgCarPic";
        QCOMPARE(widget<KivImageWidget>(backgroundName)->imagePath(), kImages + background);
        if (kind == 0)
            QCOMPARE(widget<KivFrameItemEx>("MusicBox")->image(), image(medals ? "music-bg.png" : "r-music-bg.png"));
        // The box the kind shows starts right below the title.
        QCOMPARE(widget<KivWidget>(box.toLatin1().constData())->mapToScene(QPointF(0, 0)), QPointF(0, 70));
        QCOMPARE(KivWinAPI::stackingOrder().constLast(), card); // raised
    }

    // Where the filled card puts its boxes: the medal row follows the box the kind shows.
    void filledCardGeometry_data()
    {
        // Rectangles are in scene coordinates, which start at the card's top-left. The photo box
        // ends at 70 + 201 = 271 and the car box at 70 + 158 = 228, and the medal row starts at
        // exactly those heights.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRectF>("rect");
        QTest::newRow("singer: medal row follows the photo") << 0 << "XzBox" << QRectF(0, 271, 270, 34);
        // The label spans x 16 to 136 and so reaches under the first medal slots. It keeps its
        // full width there and is not squeezed by them.
        QTest::newRow("singer: medal label keeps its width") << 0 << "XzLabel" << QRectF(16, 280, 120, 16);
        QTest::newRow("singer: more") << 0 << "More" << QRectF(220, 271, 33, 28);
        // Slots are 16 wide and 22 apart: slot 0 starts at 44, slot 1 at 66 and slot 5 at 44 + 110
        // = 154. The last one ends at 170, clear of the More button at 220.
        for (int i = 0; i < 6; ++i)
            QTest::addRow("singer: medal %d", i)
                << 0 << QStringLiteral("xz%1").arg(i) << QRectF(44 + 22 * i, 278, 16, 18);
        QTest::newRow("singer: notice on the photo's foot") << 0 << "Notice" << QRectF(164, 246, 89, 12);
        QTest::newRow("noble: car box follows the title") << 1 << "CarBox" << QRectF(0, 70, 270, 158);
        QTest::newRow("noble: car") << 1 << "Car" << QRectF(66, 118, 150, 80);
        QTest::newRow("noble: plate") << 1 << "CarTypeBg" << QRectF(175, 194, 81, 17);
        QTest::newRow("noble: medal row") << 1 << "XzBox" << QRectF(0, 228, 270, 34);
        // The strip shares its top, 70, with the car box: it lies over the box and does not push
        // it down. This row reads only its place, not whether it is shown.
        QTest::newRow("noble: renewal strip over the car box") << 1 << "xuFeiContainer" << QRectF(0, 70, 270, 30);
    }
    void filledCardGeometry()
    {
        QFETCH(int, kind);
        QFETCH(QString, name);
        QFETCH(QRectF, rect);
        // Six medals occupy all six slots, so every slot named in the rows has been through the
        // fill.
        hover(nobleRecord(std::uint32_t(kOther), 6), kind);
        QVERIFY(m_host.shownCard());
        // The rows name boxes, labels, images and buttons alike, so the search uses their common
        // base type.
        auto* target = m_host.shownCard()->findChild<QGraphicsWidget*>(name);
        QVERIFY(target);
        // The widgets are nested at different depths. Mapping each to the scene lets the rows give
        // positions on the card, whatever the parent.
        QCOMPARE(target->mapRectToScene(target->rect()), rect);
    }

    // The filled singer card draws exactly what its pictures and texts make, in stacking order.
    void renderedCardMatchesComposedReference()
    {
        m_host.addUser(kOther, QString::fromUtf16(u"星光歌手"), {});
        mgr()->insertSingerUidLvMap(kOther, 37);
        // Starts from a record without medals and then names medals 1 and 2, whose pictures are
        // real resources. The "/medals/..." paths used elsewhere only serve as names to compare,
        // while this test needs pixels.
        NobleInfo noble = nobleRecord(std::uint32_t(kOther), 0);
        noble.medals = {1, 2};
        // Registered before hover(), so that these records come first and the paths hover() offers
        // for the same ids do not take their place.
        mgr()->addMedalInfo(MedalInfo{1, QString(), image("icon-xz.png")});
        mgr()->addMedalInfo(MedalInfo{2, QString(), image("icon_heart.png")});
        hover(noble, SingerCard);
        KivFrameWindow* card = m_host.shownCard();
        QVERIFY(card);
        QCOMPARE(card->size(), QSize(270, 305));
        const QImage rendered = card->renderToImage();

        // Draws with the toolkit's own routine, since the comparison below is exact to the pixel
        // and another way of scaling would already differ. The badge and the medals pass
        // KivFrameFit; the other pictures use the default frame type.
        const auto draw = [](QPainter& painter, const char* name, const QRectF& rect,
                             int frameType = KivFrameOnePiece) {
            KivTheme::drawImage(&painter, rect, KivTheme::getImage(image(name)), frameType);
        };
        // QImage compares unequal when the formats differ, whatever the pixels, so this has to be
        // the format renderToImage() returns. The transparent fill stands for the places that no
        // picture covers.
        QImage reference(270, 305, QImage::Format_ARGB32_Premultiplied);
        reference.fill(Qt::transparent);
        {
            // The painter lives in a block of its own so that it has finished with the image
            // before the image is compared or saved.
            QPainter painter(&reference);
            // Smoothing changes the pixels along edges and in text, so the reference has to be
            // painted with the hints the card is rendered with.
            painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform
                                   | QPainter::TextAntialiasing);
            // The order of these calls is part of what is checked. The music strip (y 237 to 271)
            // covers the foot of the photo (down to 267), the notice button lies on the strip, and
            // the badge (from y 0) is painted over the title picture (from y 14). Swapping
            // overlapping pictures can change the result.
            draw(painter, "space.png", QRectF(0, 0, 270, 305));
            draw(painter, "photo-bg.png", QRectF(0, 70, 270, 201));
            draw(painter, "bg-null.png", QRectF(4, 70, 262, 197));
            draw(painter, "music-bg.png", QRectF(0, 237, 270, 34));
            draw(painter, "icon-notice.png", QRectF(164, 246, 89, 12));
            draw(painter, "title-null.png", QRectF(0, 14, 270, 56));
            // Only the pixel size is set, so the family comes from the application's default font,
            // as it must for the card's own labels if the two images are to match.
            QFont font;
            font.setPixelSize(12);
            KivLabelWidget::drawText(&painter, QRectF(69, 44, 190, 26), QString::fromUtf16(u"星光歌手"), font,
                                     Qt::white, Qt::AlignLeft | Qt::AlignVCenter);
            draw(painter, "newlv/big/37.png", QRectF(4, 0, 60, 66), KivFrameFit);
            draw(painter, "xz-bg.png", QRectF(0, 271, 270, 34));
            KivLabelWidget::drawText(&painter, QRectF(16, 280, 120, 16), QString::fromUtf16(u"勋章"), font,
                                     QColor(75, 75, 75), Qt::AlignLeft | Qt::AlignVCenter);
            draw(painter, "icon-xz.png", QRectF(44, 278, 16, 18), KivFrameFit);
            draw(painter, "icon_heart.png", QRectF(66, 278, 16, 18), KivFrameFit);
            draw(painter, "btn-more.png", QRectF(220, 271, 33, 28));
        }
        // On a difference both images are kept in the temporary folder for comparison by eye. The
        // names are fixed, so a later failing run overwrites them.
        if (rendered != reference) {
            const QString dir = QDir::tempPath();
            rendered.save(dir + QStringLiteral("/card-rendered.png"));
            reference.save(dir + QStringLiteral("/card-reference.png"));
            QFAIL(qPrintable(QStringLiteral("the card differs from its reference; both are in %1").arg(dir)));
        }
    }

    // There is no big badge for level 0: the card shows none, as with no picture at all.
    void levelZeroSingerShowsNoBigBadge()
    {
        // No level is stored for this user, and the card asks for badge 0. The image path is
        // therefore set although no picture exists behind it, so a path alone does not show that
        // something is drawn; the null pixmap does.
        hover(nobleRecord(std::uint32_t(kOther), 0), SingerCard);
        QVERIFY(m_host.shownCard());
        auto* badge = widget<KivImageWidget>("BglvImage");
        QCOMPARE(badge->imagePath(), image("newlv/big/0.png"));
        QVERIFY(badge->pixmap().isNull());
    }

    // Covers two ways to end up without a frame: a layout file that yields nothing, and a missing
    // UI creator service. Each must leave its own log line exactly once.
    void cardThatCannotBeBuilt()
    {
        // A layout the reader cannot build: no frame, and every later step does nothing.
        window()->CreateCoreWindow(QStringLiteral(":/theme/entglimmerix/resources/layout/missing.xml"), nullptr);
        QVERIFY(!window()->frame());
        QCOMPARE(m_host.logCount(QStringLiteral("GlimmerixWindow::CreateCoreWindow"),
                                 QStringLiteral("createFrom xml return null")),
                 1);
        // These calls run with no frame at all. Filling, initialising and showing have to return
        // quietly, and the manager must not report a card as open afterwards.
        window()->initCard(CardRule{std::uint32_t(kOther), SingerCard, true});
        window()->fillSingerInfo(singerRecord(std::uint32_t(kOther)));
        QCursor::setPos(kHover);
        windows()->showWindow(kHover, QSize(270, 305));
        QVERIFY(!windows()->IsGlimmerixWndOpen());

        // Without the host's UI creator the card is not even attempted.
        HostRoot& root = m_host.kit().root();
        // The service is put back before the next check. A failing check returns at once, and with
        // the service still missing every later test would fail to build its card.
        root.removeService(kCommonComponentLevelServiceId);
        hover(nobleRecord(std::uint32_t(kOther), 1), NobleCard);
        IZQUICreator* creator = &m_host.kit().componentLevelService();
        root.setService(kCommonComponentLevelServiceId, comptr<IUnk>(static_cast<IUnk*>(creator)));
        QVERIFY(!m_host.cardFrame());
        QCOMPARE(m_host.logCount(QStringLiteral("GlimmerixWindow::CreateCoreWindow"),
                                 QStringLiteral("IZQUICreatorPtr is null")),
                 1);
    }

    void singerFill()
    {
        // The level, the user and the activity are stored before the hover, because the checks
        // follow as soon as the card is open and nothing updates it in between.
        m_host.addUser(kOther, QStringLiteral("Aurora"), {{20, "77"}});
        mgr()->insertSingerUidLvMap(kOther, 77);
        mgr()->OnResSingerActivityInfo({{kOther, 1}});
        hover(nobleRecord(std::uint32_t(kOther), 1), SingerCard);
        QVERIFY(m_host.shownCard());
        // Level 77 is above the highest badge, so the path names 50;
        // renderedCardMatchesComposedReference() shows level 37 used as it is.
        QCOMPARE(widget<KivImageWidget>("BglvImage")->imagePath(), image("newlv/big/50.png")); // capped
        QCOMPARE(widget<KivLabelWidget>("nickScroller")->text(), QStringLiteral("Aurora"));
        // No photo has been downloaded yet, so the photo area holds its placeholder picture.
        QCOMPARE(widget<KivImageWidget>("SingerPic")->imagePath(), image("bg-null.png"));
        QVERIFY(visible("activityTipContainer"));
        QCOMPARE(widget<KivPushButton>("Notice")->normalImage(), image("icon-notice.png"));
        QVERIFY(!visible("xuFeiContainer"));
        QVERIFY(window()->imageController());
    }

    void firstWidgetOfANameIsFilled()
    {
        // Two labels of one name: the card fills the first in the tree, as a look-up by
        // name finds it.
        QTemporaryDir folder;
        // The reader takes a file path, so the small layout goes through a real file. It must be
        // closed before CreateCoreWindow() reads it, or buffered text might not have reached the
        // disk.
        QFile layout(folder.filePath(QStringLiteral("twonicks.xml")));
        QVERIFY(layout.open(QIODevice::WriteOnly));
        layout.write(R"(<xmlui><KivFrameWindow objectName="TwoNicks" fixSize="100,40" layout="VBox">
            <KivLabelWidget objectName="nickScroller" fixSize="100,20" text="first"/>
            <KivLabelWidget objectName="nickScroller" fixSize="100,20" text="second"/>
            </KivFrameWindow></xmlui>)");
        layout.close();
        window()->CreateCoreWindow(layout.fileName(), nullptr);
        QVERIFY(window()->frame());
        window()->initCard(CardRule{std::uint32_t(kOther), NobleCard, true});
        // The layout holds nothing but the two labels, so filling the noble record also has to get
        // by without the car, plate and medal widgets. The name comes from the record here, as no
        // host user is added.
        NobleInfo record = nobleRecord(std::uint32_t(kOther), 0);
        record.nickName = QStringLiteral("Aurora");
        window()->fillNobleInfo(record);
        // findChildren() lists in tree order, so index 0 is the label that was written first in
        // the layout.
        const QList<KivLabelWidget*> labels = window()->frame()->findChildren<KivLabelWidget*>();
        QCOMPARE(labels.size(), 2);
        QCOMPARE(labels.at(0)->text(), QStringLiteral("Aurora"));
        QCOMPARE(labels.at(1)->text(), QStringLiteral("second"));
    }

    void noticeHiddenWithoutLiveNotices()
    {
        // Only noticeEnabled differs from the default record. The flag sits in the noble record
        // yet decides about a button on the singer card.
        NobleInfo noble = nobleRecord(std::uint32_t(kOther), 0);
        noble.noticeEnabled = false;
        hover(noble, SingerCard);
        QVERIFY(m_host.shownCard());
        QVERIFY(!visible("Notice"));
    }

    void renewalStrip_data()
    {
        // Two rows show the strip: the user's own noble card with 3 days left, and the same card
        // expired at level 105. Each of the other rows changes one thing from one of these (the
        // day, the level, the kind or the owner) and loses the strip, so a failing row points at
        // the condition that broke.
        QTest::addColumn<bool>("own");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("daysAhead"); // 0: a minute ahead; -1: expired yesterday
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("tip"); // empty: no strip
        const QString three = QString::fromUtf16(u"王爵身份3天后到期，续费获赠红钻券");
        const QString expired = QString::fromUtf16(u"您的王爵身份已过期，续费获赠红钻券");
        QTest::newRow("own, later today") << true << 1 << 0 << 5 << QString();
        QTest::newRow("own, 3 days") << true << 1 << 3 << 5 << three;
        QTest::newRow("own, 8 days") << true << 1 << 8 << 5 << QString();
        QTest::newRow("own, expired, level 5") << true << 1 << -1 << 5 << QString();
        QTest::newRow("own, expired, level 105") << true << 1 << -1 << 105 << expired;
        QTest::newRow("own singer card, 3 days") << true << 0 << 3 << 5 << QString();
        QTest::newRow("another's, 3 days") << false << 1 << 3 << 5 << QString();
        QTest::newRow("another's, expired, level 105") << false << 1 << -1 << 105 << QString();
    }
    void renewalStrip()
    {
        QFETCH(bool, own);
        QFETCH(int, kind);
        QFETCH(int, daysAhead);
        QFETCH(int, level);
        QFETCH(QString, tip);
        const UID_T uid = own ? kMyUid : kOther;
        // The level goes in through the level map, not the noble record, and only the rows with an
        // expired title depend on it.
        mgr()->insertNobleUidLvMap(uid, level);
        NobleInfo noble = nobleRecord(std::uint32_t(uid), 1);
        // Today's row cannot use addDays(0): that moment would already be past when the card reads
        // it, and the row would test an expired title. A minute ahead is still to come and
        // normally still today.
        QDateTime expire = QDateTime::currentDateTime().addDays(daysAhead);
        if (daysAhead == 0)
            expire = QDateTime::currentDateTime().addSecs(60);
        // At 23:59:30 a minute ahead is 00:00:30 tomorrow, which is another case than the row
        // names. The check also catches midnight passing between the clock readings. Only this row
        // is skipped.
        if (expire.date() != QDateTime::currentDateTime().addDays(daysAhead).date())
            QSKIP("a minute ahead is tomorrow: too close to midnight");
        noble.expireDate = expire;
        hover(noble, kind);
        QVERIFY(m_host.shownCard());
        QCOMPARE(visible("xuFeiContainer"), !tip.isEmpty());
        if (!tip.isEmpty()) {
            QCOMPARE(widget<KivLabelWidget>("xuFeiTips")->text(), tip);
            // The button carries the uid it renews as a property, so it has to be set along with
            // the text.
            QCOMPARE(widget<KivPushButton>("xuFeiBtn")->property("xuFeiUid").toUInt(), quint32(uid));
        }
    }

    // A medal picture that arrives after the card opened fills its own slot, whichever of
    // the six it is, and no other.
    void latePictureFillsItsMedalSlot_data()
    {
        QTest::addColumn<int>("slot");
        for (int slot = 0; slot < 6; ++slot)
            QTest::addRow("slot %d of 6", slot + 1) << slot;
    }

    void latePictureFillsItsMedalSlot()
    {
        // For slot 3 the late medal is 103. It is stored without a picture before hover(), while
        // the other five have theirs from the start.
        QFETCH(int, slot);
        NobleInfo noble = nobleRecord(std::uint32_t(kOther), 6);
        const std::uint32_t late = 100 + std::uint32_t(slot);
        for (std::uint32_t medal : noble.medals) {
            mgr()->addMedalInfo(
                MedalInfo{medal, QString(), medal == late ? QString() : QStringLiteral("/medals/%1.png").arg(medal)});
        }
        hover(noble, NobleCard);
        QVERIFY(m_host.shownCard());
        // The medal is recognised by the id at the end of the download's name, as in
        // "medalImageSmall_103", and the slot follows from that id.
        mgr()->onDownloadDoneSig(0, QStringLiteral("medalImageSmall_%1").arg(late), QString(),
                                 QStringLiteral("/late/%1.png").arg(late));
        // All six slots are compared, not just the late one, so a picture written to a
        // neighbouring slot or to every slot fails too.
        for (int i = 0; i < 6; ++i) {
            const QString expected =
                i == slot ? QStringLiteral("/late/%1.png").arg(late) : QStringLiteral("/medals/%1.png").arg(100 + i);
            QCOMPARE(widget<KivImageWidget>(QByteArray("xz" + QByteArray::number(i)).constData())->imagePath(),
                     expected);
        }
    }

    void sevenMedalsShowSixAndLatePictures()
    {
        // Ids run from 100 to 106. The first six take slots 0 to 5, and 106 is the one left over.
        NobleInfo noble = nobleRecord(std::uint32_t(kOther), 7);
        // Medal 102 has no picture yet.
        for (std::uint32_t medal : noble.medals) {
            mgr()->addMedalInfo(
                MedalInfo{medal, QString(), medal == 102 ? QString() : QStringLiteral("/medals/%1.png").arg(medal)});
        }
        hover(noble, NobleCard);
        QVERIFY(m_host.shownCard());
        for (int i = 0; i < 6; ++i) {
            auto* medal = widget<KivImageWidget>(QByteArray("xz" + QByteArray::number(i)).constData());
            // Each slot keeps the id of its medal as a property, also when its picture is still
            // missing, so that a late picture can find it.
            QCOMPARE(medal->property("medalId").toUInt(), quint32(100 + i));
            QCOMPARE(medal->imagePath(), i == 2 ? QString() : QStringLiteral("/medals/%1.png").arg(100 + i));
        }
        mgr()->onDownloadDoneSig(0, QStringLiteral("medalImageSmall_102"), QString(), QStringLiteral("/late/102.png"));
        QCOMPARE(widget<KivImageWidget>("xz2")->imagePath(), QStringLiteral("/late/102.png"));
        // The seventh medal has no slot: its picture changes nothing on the card.
        mgr()->onDownloadDoneSig(0, QStringLiteral("medalImageSmall_106"), QString(), QStringLiteral("/late/106.png"));
        for (int i = 0; i < 6; ++i)
            QVERIFY(widget<KivImageWidget>(QByteArray("xz" + QByteArray::number(i)).constData())->imagePath()
                    != QStringLiteral("/late/106.png"));
        // A car picture for the card's car, and one for another car.
        mgr()->onDownloadDoneSig(0, QStringLiteral("carImage_8"), QString(), QStringLiteral("/late/car8.png"));
        // The card shows car 7, so the picture for car 8 must leave it alone. The download for car
        // 7 then replaces a picture that was already there.
        QCOMPARE(widget<KivImageWidget>("Car")->imagePath(), QStringLiteral("/cars/7.png"));
        mgr()->onDownloadDoneSig(0, QStringLiteral("carImage_7"), QString(), QStringLiteral("/late/car7.png"));
        QCOMPARE(widget<KivImageWidget>("Car")->imagePath(), QStringLiteral("/late/car7.png"));
    }

    void carBox_data()
    {
        // The plate picture depends on type and level together: type 2 gives lp09 at level 7 but
        // lp08 at level 1. The text is black on lp09 and white on the others tried here. States 1
        // and 3 show a plate; states 0 and 2 hide it, and only state 2 also changes the
        // background. An empty number is replaced by a fixed text, so the plate is never blank.
        QTest::addColumn<int>("carState");
        QTest::addColumn<int>("plateType");
        QTest::addColumn<int>("plateLevel");
        QTest::addColumn<QString>("plateText");
        QTest::addColumn<QString>("background");
        QTest::addColumn<QString>("plate"); // empty: no plate shown
        QTest::addColumn<QString>("shownText");
        QTest::addColumn<QColor>("color");
        QTest::newRow("(1, 9)") << 1 << 1 << 9 << "GLX 001"
                                << "car-bg.png"
                                << "lp02"
                                << "GLX 001" << QColor(Qt::white);
        QTest::newRow("(5, 5)") << 1 << 5 << 5 << "GLX 001"
                                << "car-bg.png"
                                << "lp01"
                                << "GLX 001" << QColor(Qt::white);
        QTest::newRow("(2, 7)") << 3 << 2 << 7 << "GLX 001"
                                << "car-bg.png"
                                << "lp09"
                                << "GLX 001" << QColor(Qt::black);
        QTest::newRow("empty plate text") << 1 << 2 << 1 << ""
                                          << "car-bg.png"
                                          << "lp08" << QString::fromUtf16(u"暂无车牌") << QColor(Qt::white);
        QTest::newRow("no car") << 2 << 2 << 1 << "GLX 001"
                                << "car-null.png"
                                << ""
                                << "" << QColor();
        QTest::newRow("car state 0") << 0 << 2 << 1 << "GLX 001"
                                     << "car-bg.png"
                                     << ""
                                     << "" << QColor();
    }
    void carBox()
    {
        QFETCH(int, carState);
        QFETCH(int, plateType);
        QFETCH(int, plateLevel);
        QFETCH(QString, plateText);
        QFETCH(QString, background);
        QFETCH(QString, plate);
        QFETCH(QString, shownText);
        QFETCH(QColor, color);
        NobleInfo noble = nobleRecord(std::uint32_t(kOther), 1);
        noble.carState = std::uint32_t(carState);
        noble.plateType = std::uint32_t(plateType);
        noble.plateLevel = std::uint32_t(plateLevel);
        noble.plateNumber = plateText;
        hover(noble, NobleCard);
        QVERIFY(m_host.shownCard());
        QCOMPARE(widget<KivImageWidget>("BgCarPic")->imagePath(), kImages + background);
        QCOMPARE(visible("CarType"), !plate.isEmpty());
        QCOMPARE(visible("CarTypeBg"), !plate.isEmpty());
        // Without a plate its text, colour and font have no expected value, so these rows end once
        // both plate widgets are known to be hidden.
        if (plate.isEmpty())
            return;
        QCOMPARE(widget<KivImageWidget>("CarTypeBg")->imagePath(),
                 kImages + QStringLiteral("platepk/%1.png").arg(plate));
        auto* text = widget<KivLabelWidget>("CarType");
        QCOMPARE(text->text(), shownText);
        QCOMPARE(text->textColor(), color);
        QCOMPARE(text->font().family(), QStringLiteral("Arial"));
        QVERIFY(text->font().bold());
        QCOMPARE(widget<KivImageWidget>("Car")->imagePath(), QStringLiteral("/cars/7.png"));
        // The image keeps the car's id as a property, the counterpart of medalId on the medal
        // slots.
        QCOMPARE(widget<KivImageWidget>("Car")->property("carType").toUInt(), 7u);
    }

    // The cursor left before the last record came: the card is built but not shown, and
    // the first of the watch's next tick or the next hover removes it.
    void movedAwayShowsNothing_data()
    {
        QTest::addColumn<bool>("byWatch");
        QTest::newRow("next tick") << true;
        QTest::newRow("next hover") << false;
    }
    void movedAwayShowsNothing()
    {
        QFETCH(bool, byWatch);
        // Only 15 pixels to the right, which a card opened at this point would still cover.
        // Showing is therefore decided by the distance from the hover point, not by the card's
        // rectangle.
        QCursor::setPos(kHover + QPoint(15, 0));
        auto* manager = windows();
        // Building and showing are called one after the other without any records, which puts the
        // cursor's move exactly between the hover and the show.
        manager->createWindow(CardRule{std::uint32_t(kOther), SingerCard, true}, nullptr);
        manager->showWindow(kHover, QSize(270, 305));
        QVERIFY(m_host.cardFrame());
        QVERIFY(!m_host.shownCard());
        QCOMPARE(m_host.logCount(QStringLiteral("GlimmerixWindow::show"), QStringLiteral("begin showwindow")), 0);
        QVERIFY(manager->cursorWatch().isActive()); // started although show refused
        if (byWatch) {
            // The wait runs the event loop, so both the watch's tick and the frame's deletion
            // happen inside it. Two seconds leave room for more than one 700 ms interval.
            QTRY_VERIFY_WITH_TIMEOUT(!m_host.cardFrame(), 2000);
            QVERIFY(!manager->cursorWatch().isActive());
        } else {
            // Asking is not without effect: a frame that exists but is not visible is closed by
            // the question itself. The answer turns false once that frame has been deleted, which
            // is why the events are flushed before asking again.
            QVERIFY(manager->IsGlimmerixWndOpen()); // closes the leftover, still answers true once
            QCOMPARE(m_host.logCount(QStringLiteral("GlimmerixWindow::CoreWindowIsExist"),
                                     QStringLiteral("wnd is visible?false")),
                     1);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QVERIFY(!manager->IsGlimmerixWndOpen());
        }
    }

    void secondHoverWhileOpen()
    {
        hover(nobleRecord(std::uint32_t(kOther), 1), NobleCard);
        KivFrameWindow* card = m_host.shownCard();
        QVERIFY(card);
        // The second user's record is stored first, so missing data cannot be the reason why no
        // card appears for 10002.
        NobleInfo another = nobleRecord(10002, 0);
        mgr()->OnResNobleInfo(another);
        mgr()->requestShowCard(10002, QPointF(kHover), NobleCard, nullptr);
        // The same frame must still be there: the open card is neither closed nor rebuilt for the
        // second user.
        QCOMPARE(m_host.cardFrame(), card);
        QCOMPARE(mgr()->lastWindowRule().uid, std::uint32_t(kOther)); // the request was dropped
        QCOMPARE(m_host.logCount(QStringLiteral("GlimmerixWndManager::IsGlimmerixWndOpen"),
                                 QStringLiteral("glimmerix window is exist,can not show another glimmerix window")),
                 1);
    }

    void cursorWatch_data()
    {
        // With one medal the noble card is 270 x 262, so the last column is 269 and the last row
        // 261. Both still count as inside, while 270 and -1 are outside. There is no margin around
        // the card, unlike the tips window, which allows some rows below itself.
        QTest::addColumn<QPoint>("cursor"); // relative to the card's top-left
        QTest::addColumn<bool>("byLeaveReport");
        QTest::addColumn<bool>("stays");
        QTest::newRow("inside") << QPoint(100, 100) << false << true;
        QTest::newRow("right edge") << QPoint(269, 100) << false << true;
        QTest::newRow("bottom edge") << QPoint(100, 261) << false << true;
        QTest::newRow("one pixel right") << QPoint(270, 100) << false << false;
        QTest::newRow("one pixel above") << QPoint(100, -1) << false << false;
        QTest::newRow("leave report, on the edge") << QPoint(0, 0) << true << true;
        QTest::newRow("leave report, outside") << QPoint(-1, 0) << true << false;
    }
    void cursorWatch()
    {
        QFETCH(QPoint, cursor);
        QFETCH(bool, byLeaveReport);
        QFETCH(bool, stays);
        hover(nobleRecord(std::uint32_t(kOther), 1), NobleCard);
        KivFrameWindow* card = m_host.shownCard();
        QVERIFY(card);
        // The watch's own interval: waiting for it below would pass with any value.
        QCOMPARE(windows()->cursorWatch().interval(), 700);
        // Moved only after the card is open, because showing requires the cursor to be near the
        // hover point.
        QCursor::setPos(card->geometry().topLeft() + cursor);
        // A leave report is acted on at once, without waiting for the next tick, but it is no
        // proof by itself: the cursor is checked again, so a report with the cursor still on the
        // edge keeps the card.
        if (byLeaveReport)
            QMetaObject::invokeMethod(widget<KivFrameItemEx>("bgItem"), "leaved");
        else
            QTest::qWait(GlimmerixWndManager::kCursorWatchInterval + 200);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The frame and the watch go together. A watch left running without a card, or a card
        // without its watch, fails one of these two checks.
        QCOMPARE(m_host.cardFrame() != nullptr, stays);
        QCOMPARE(windows()->cursorWatch().isActive(), stays);
    }

    void subChannelChangeClosesTheCard()
    {
        hover(nobleRecord(std::uint32_t(kOther), 1), NobleCard);
        QVERIFY(m_host.shownCard());
        // The cursor stays on the card, so only the change of sub-channel can be what closes it.
        mgr()->onSubChannelChanged(880002);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!m_host.cardFrame());
        QVERIFY(!windows()->cursorWatch().isActive());
    }

    void leaveWithTheCardOpen()
    {
        hover(nobleRecord(std::uint32_t(kOther), 1), NobleCard);
        // A QPointer turns null when its object is deleted. No events are flushed between leave()
        // and the check, so the frame has to be gone by the time leave() returns.
        QPointer<KivFrameWindow> card = m_host.shownCard();
        QVERIFY(card);
        m_host.leave();
        QVERIFY(!card);
        m_host.enter(); // for cleanup
    }

    void liveNoticeButton_data()
    {
        QTest::addColumn<bool>("own");
        QTest::newRow("another's card") << false;
        QTest::newRow("own card") << true;
    }
    void liveNoticeButton()
    {
        QFETCH(bool, own);
        const UID_T uid = own ? kMyUid : kOther;
        hover(nobleRecord(std::uint32_t(uid), 1), SingerCard);
        QVERIFY(m_host.shownCard());
        // Opening the card may have sent requests of its own. Clearing them leaves only what the
        // click sends.
        m_host.clearSent();
        QMetaObject::invokeMethod(widget<KivPushButton>("Notice"), "clicked");
        // On the user's own card the click sends nothing, so there is no answer to follow and the
        // row ends here.
        QCOMPARE(m_host.sentCount(300, 101), own ? 0 : 1);
        if (own)
            return;
        QCOMPARE(m_host.sent().back().appId, CGlimmerixProtocol::appid_ent);
        // The button changes with the click itself, before any answer has come in. The answers
        // below then confirm it or take it back.
        QCOMPARE(widget<KivPushButton>("Notice")->normalImage(), image("icon-notice-01.png"));
        QVERIFY(window()->isSubscribed());
        // Reads the hover picture, while the check above reads the normal one, so a change that
        // reaches only one of the button's pictures is noticed.
        const auto notice = [&] { return widget<KivPushButton>("Notice")->hoverImage(); };
        // Plays the backend's answer: cancel is 0 for a subscription and 1 for its cancellation,
        // and a result other than 0 means refused. The last argument is the user the answer is
        // about, which need not be the user on the card.
        const auto answer = [&](std::uint32_t cancel, std::uint32_t result, std::uint32_t user) {
            mgr()->OnResSubInfo(SubInfo{cancel, result, std::uint32_t(kMyUid), 880001, user});
        };
        answer(0, 0, std::uint32_t(kOther)); // subscribed
        QCOMPARE(notice(), image("icon-notice-01.png"));
        // The answer also updates the stored record, not just the open card.
        QVERIFY(mgr()->nobleInfo(kOther).subscribed);
        answer(1, 7, std::uint32_t(kOther)); // a refused cancel changes nothing
        QCOMPARE(notice(), image("icon-notice-01.png"));
        answer(1, 0, std::uint32_t(kOther)); // cancelled
        QCOMPARE(notice(), image("icon-notice.png"));
        QVERIFY(!window()->isSubscribed());
        // The third user has a record, so the answer about 10003 is a valid one and the card has
        // to ignore it because of the uid.
        NobleInfo third = nobleRecord(10003, 0);
        mgr()->OnResNobleInfo(third);
        answer(0, 0, 10003); // about another user: the card stays as it is
        QCOMPARE(notice(), image("icon-notice.png"));
        // A second click subscribes again.
        QMetaObject::invokeMethod(widget<KivPushButton>("Notice"), "clicked");
        QCOMPARE(m_host.sentCount(300, 101), 2);
        QCOMPARE(notice(), image("icon-notice-01.png"));
    }

    void screenReaderHearsTheCard_data()
    {
        // One string per card lists the children in reading order, split at '|'. The medal row is
        // heard as a single count and not medal by medal. The own noble card has two entries more,
        // the renewal text and its button. The title 王爵 comes from the record and stays as it is
        // in English. The kinds are cast to int because a value's type has to match its column's
        // exactly.
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("own");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("windowName");
        QTest::addColumn<QStringList>("said");
        const QString zh = QStringLiteral("zh_CN");
        const QString en = QStringLiteral("en");
        QTest::newRow("singer card")
            << zh << false << int(SingerCard) << QString::fromUtf8("Aurora — 歌手名片")
            << QString::fromUtf8("t: 歌手等级 7|t: Aurora|b: 歌手相册|b: 未订阅开播提醒|t: 勋章 2 枚|b: 更多照片")
                   .split('|');
        QTest::newRow("noble card")
            << zh << false << int(NobleCard) << QString::fromUtf8("Aurora — 贵族名片")
            << QString::fromUtf8("t: 贵族 王爵|t: Aurora|b: 座驾|t: 车牌 GLX 001|t: 勋章 2 枚|b: 更多照片").split('|');
        QTest::newRow("own noble card, expiring")
            << zh << true << int(NobleCard) << QString::fromUtf8("Fjord — 贵族名片")
            << QString::fromUtf8(
                   "t: 贵族 王爵|t: Fjord|t: 王爵身份3天后到期，续费获赠红钻券|b: 续费|b: 座驾|t: 车牌 GLX 001|"
                   "t: 勋章 2 枚|b: 更多照片")
                   .split('|');
        QTest::newRow("singer card, English")
            << en << false << int(SingerCard) << QString::fromUtf8("Aurora — singer card")
            << QString::fromUtf8("t: Singer level 7|t: Aurora|b: Photo album|b: Not following live notices|"
                                 "t: 2 medals|b: More photos")
                   .split('|');
        QTest::newRow("own noble card, expiring, English")
            << en << true << int(NobleCard) << QString::fromUtf8("Fjord — noble card")
            << QString::fromUtf8("t: Noble 王爵|t: Fjord|t: 王爵: 3 days left, renew now|b: Renew|b: Car|"
                                 "t: Plate GLX 001|t: 2 medals|b: More photos")
                   .split('|');
    }
    void screenReaderHearsTheCard()
    {
        QFETCH(QString, language);
        QFETCH(bool, own);
        QFETCH(int, kind);
        QFETCH(QString, windowName);
        QFETCH(QStringList, said);
        // The language is chosen before the translation is installed, and both come before the
        // hover, so the card is built with the texts of that language.
        qputenv("GLIMMERIX_LANGUAGE", language.toUtf8());
        // A failing check returns early, and the guard still sets the language back, so the
        // following tests keep seeing Chinese texts.
        const auto defaultLanguage = qScopeGuard([] { qputenv("GLIMMERIX_LANGUAGE", "zh_CN"); });
        ComponentTranslation translation;
        translation.install();
        const UID_T uid = own ? kMyUid : kOther;
        m_host.addUser(uid, own ? QStringLiteral("Fjord") : QStringLiteral("Aurora"), {});
        mgr()->insertSingerUidLvMap(uid, 7);
        mgr()->insertNobleUidLvMap(uid, 3);
        NobleInfo noble = nobleRecord(std::uint32_t(uid), 2);
        // Every row gets the expiry in 3 days, yet only the own noble card may mention it.
        noble.expireDate = QDateTime::currentDateTime().addDays(3);
        hover(noble, kind);
        QAccessibleInterface* card = QAccessible::queryAccessibleInterface(m_host.shownCard());
        QVERIFY(card);
        QCOMPARE(card->role(), QAccessible::Window);
        QCOMPARE(card->text(QAccessible::Name), windowName);
        QCOMPARE(spokenCard(), said);
    }

    void liveNoticeButtonSaysItsState()
    {
        hover(nobleRecord(std::uint32_t(kOther), 1), SingerCard);
        QVERIFY(m_host.shownCard());
        // The button shows its state only by its picture, so the accessible name has to carry it
        // and follow every change.
        QAccessibleInterface* notice = QAccessible::queryAccessibleInterface(widget<KivPushButton>("Notice"));
        QCOMPARE(notice->text(QAccessible::Name), QString::fromUtf8("未订阅开播提醒"));
        // A screen reader's press is a click: it subscribes.
        notice->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(m_host.sentCount(300, 101), 1);
        // The name changes with the press, before an answer arrives, just as the picture does; the
        // cancellation below then changes it back.
        QCOMPARE(notice->text(QAccessible::Name), QString::fromUtf8("已订阅开播提醒"));
        mgr()->OnResSubInfo(SubInfo{1, 0, std::uint32_t(kMyUid), 880001, std::uint32_t(kOther)}); // cancelled
        QCOMPARE(notice->text(QAccessible::Name), QString::fromUtf8("未订阅开播提醒"));
    }

    void pages_data()
    {
        // An address that goes through the logged-in jump is compared by its target, and the jump
        // column says whether a jump was used. The feedback and zone pages open directly.
        QTest::addColumn<QString>("layout"); // empty: the card layout
        QTest::addColumn<QString>("widget");
        QTest::addColumn<QString>("page"); // where the click lands; empty: nothing opens
        QTest::addColumn<bool>("jump");
        // The default main site, valid because initTestCase() cleared the variable that could
        // replace it.
        const QString main = QStringLiteral("https://127.0.0.1:18443");
        QTest::newRow("More") << QString() << "More" << main + "/u/photo/albums/880001" << true;
        QTest::newRow("photo") << QString() << "SingerPic" << main + "/u/photo/albums/880001" << true;
        QTest::newRow("car") << QString() << "Car" << main + "/i/privilege/carbarn" << true;
        QTest::newRow("renewal") << QString() << "xuFeiBtn" << main + "/i/privilege/noble" << true;
        QTest::newRow("activity") << QString() << "activityJoinBtn"
                                  << "http://127.0.0.1:18080/act/2014spring_valentine/index.html?flag=kpt" << true;
        const QString older = QStringLiteral("GlimmerixWnd.xml");
        QTest::newRow("older: feedback") << older << "feedback"
                                         << "https://feedback.test:8443/" << false;
        QTest::newRow("older: zone") << older << "zoneImage"
                                     << "http://127.0.0.1:18080/" << false;
        QTest::newRow("older: album") << older << "cameraPushButton"
                                      << "http://127.0.0.1:18080/zone/880001/?page=albumList" << true;
        // No address is configured for these two, so their clicks must open nothing. The jump
        // value is not looked at, since pages() returns before reaching it.
        QTest::newRow("older: settings, unset") << older << "setButton" << QString() << true;
        QTest::newRow("older: home, unset") << older << "homePushButton" << QString() << true;
    }
    void pages()
    {
        QFETCH(QString, layout);
        // This local hides the member template widget<>() for the rest of the function, which is
        // why the target is found with findChild() below.
        QFETCH(QString, widget);
        QFETCH(QString, page);
        QFETCH(bool, jump);
        // Stored for every row, though only the activity button needs it.
        mgr()->OnResSingerActivityInfo({{kOther, 1}});
        if (layout.isEmpty()) {
            // The car and the renewal button are clicked on a noble card, the other controls on a
            // singer card.
            hover(nobleRecord(std::uint32_t(kOther), 1),
                  widget == QLatin1String("Car") || widget == QLatin1String("xuFeiBtn") ? NobleCard : SingerCard);
        } else {
            // The older card layout: built through the same window, its controls connected.
            mgr()->OnResSingerInfo(singerRecord(std::uint32_t(kOther)));
            // The older layout is not reached by a hover, so the steps are made by hand in the
            // order they depend on: build the frame, set the card's rule, fill it, place the
            // cursor, show it.
            window()->CreateCoreWindow(QStringLiteral(":/theme/entglimmerix/resources/layout/") + layout, nullptr);
            window()->initCard(CardRule{std::uint32_t(kOther), SingerCard, true});
            windows()->fillSingerInfo(mgr()->singerInfo(kOther));
            QCursor::setPos(kHover);
            windows()->showWindow(kHover, QSize(220, 243));
        }
        QVERIFY(m_host.shownCard());
        QTest::qWait(50); // the public number arrives
        auto* target = m_host.shownCard()->findChild<KivWidget*>(widget);
        QVERIFY(target);
        // The signal is raised directly and no mouse event is sent, so the click also works on a
        // control that is hidden, such as the renewal button on another user's card.
        QMetaObject::invokeMethod(target, "clicked");
        if (page.isEmpty()) {
            QVERIFY(nothingOpened());
            QCOMPARE(m_host.logCountStartingWith(QStringLiteral("GlimmerixWindow::requestPage"),
                                                 QStringLiteral("not a web address, not opened: ")),
                     1);
            return;
        }
        QCOMPARE(openedLanding(), page);
        // Reading this index is possible only because the comparison above has passed, which means
        // that at least one page was opened.
        const QString opened = m_host.kit().openedUrls().at(m_openedBefore);
        // landing() returns an address unchanged unless it is a jump, so a difference means the
        // page was opened through one.
        QCOMPARE(landing(opened) != opened, jump);
    }

    // Texts from the backend are drawn as they are; addresses from it open only when
    // they are web addresses.
    void hostileRecords()
    {
        // Both texts contain markup. The labels must hold every character of it as text and not
        // interpret the tags.
        const QString nick = QStringLiteral("<img src=\"file:///etc/passwd\">");
        m_host.addUser(kOther, nick, {});
        NobleInfo noble = nobleRecord(std::uint32_t(kOther), 1);
        noble.plateNumber = QStringLiteral("<a href=\"javascript:x\">x</a>");
        hover(noble, NobleCard);
        QVERIFY(m_host.shownCard());
        QCOMPARE(widget<KivLabelWidget>("nickScroller")->text(), nick);
        QCOMPARE(widget<KivLabelWidget>("CarType")->text(), noble.plateNumber);
        m_host.closeCard();
        m_host.leave(); // forgets the hover, so that the next records open no card by themselves
        m_host.enter();

        SingerInfo singer = singerRecord(std::uint32_t(kOther));
        // The address is refused when it is clicked, not when the record arrives: the card still
        // opens and shows as usual. The log line carries the beginning of the refused address.
        singer.photoZoneLink = "javascript:alert(1)";
        hover(nobleRecord(std::uint32_t(kOther), 1), SingerCard, kHover, kHover, &singer);
        QVERIFY(m_host.shownCard());
        QMetaObject::invokeMethod(widget<KivImageWidget>("SingerPic"), "clicked");
        QVERIFY(nothingOpened());
        QCOMPARE(m_host.logCountStartingWith(QStringLiteral("GlimmerixWindow::openPage"),
                                             QStringLiteral("not a web address, not opened: javascript:")),
                 1);
    }

    void photosArriveWhileOpen()
    {
        hover(nobleRecord(std::uint32_t(kOther), 1), SingerCard);
        QVERIFY(m_host.shownCard());
        // The folder deletes its files when it goes out of scope, so it has to outlive both cards,
        // the second of which uses the same photo again.
        QTemporaryDir photos;
        const QString path = savedPhoto(photos, "a.png", Qt::red);
        QVERIFY(!path.isEmpty());
        mgr()->onSingerImageDownloaded(path, kOther);
        QCOMPARE(window()->imageController()->photos(), QStringList{path});
        // 400 x 200 becomes 262 x 197, the size of the photo area.
        QCOMPARE(widget<KivImageWidget>("SingerPic")->pixmap().size(), QSize(262, 197));
        // The next card of the same singer starts with the photos already on disk.
        m_host.closeCard();
        // The records are already stored, so the request alone is enough. The cursor is put back
        // in case it is no longer at the hover point.
        QCursor::setPos(kHover);
        mgr()->requestShowCard(kOther, QPointF(kHover), SingerCard, nullptr);
        QVERIFY(m_host.shownCard());
        QCOMPARE(window()->imageController()->photos(), QStringList{path});
    }

    // Photos of an earlier hovered singer still arrive while another singer's card is
    // open: they stay that singer's.
    void anotherSingersPhotoStaysOffTheCard()
    {
        constexpr UID_T kEarlier = 10002;
        // The earlier singer needs a record of their own for the photo to be filed under. The
        // checks then find it in that record, while the open card's strip stays empty and its
        // placeholder remains.
        mgr()->OnResSingerInfo(singerRecord(std::uint32_t(kEarlier)));
        hover(nobleRecord(std::uint32_t(kOther), 1), SingerCard);
        QVERIFY(m_host.shownCard());
        QTemporaryDir photos;
        const QString path = savedPhoto(photos, "earlier.png", Qt::blue);
        QVERIFY(!path.isEmpty());
        mgr()->onSingerImageDownloaded(path, kEarlier);
        QCOMPARE(mgr()->singerInfo(kEarlier).imagePaths, QList<QString>{path});
        QCOMPARE(window()->imageController()->photos(), QStringList());
        QCOMPARE(widget<KivImageWidget>("SingerPic")->imagePath(), image("bg-null.png"));
    }

    // A card frame that goes by itself (the window system closes it) takes its photo
    // strip along: the next card gets a strip of its own that draws.
    void cardClosedByItselfLeavesNoStrip()
    {
        hover(nobleRecord(std::uint32_t(kOther), 1), SingerCard);
        QVERIFY(m_host.shownCard());
        QVERIFY(window()->imageController());
        // The frame is closed directly, without telling the manager. The photo strip must go with
        // the frame, while the cursor watch finds out for itself at a later tick, hence the wait
        // for it to stop.
        m_host.shownCard()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!m_host.cardFrame());
        QVERIFY(!window()->imageController());
        QTRY_VERIFY_WITH_TIMEOUT(!windows()->cursorWatch().isActive(), 2000);

        QTemporaryDir photos;
        const QString path = savedPhoto(photos, "a.png", Qt::red);
        QVERIFY(!path.isEmpty());
        QCursor::setPos(kHover);
        mgr()->requestShowCard(kOther, QPointF(kHover), SingerCard, nullptr);
        QVERIFY(m_host.shownCard());
        mgr()->onSingerImageDownloaded(path, kOther);
        QCOMPARE(window()->imageController()->photos(), QStringList{path});
        const QPixmap shown = widget<KivImageWidget>("SingerPic")->pixmap();
        QCOMPARE(shown.size(), QSize(262, 197));
        // The size alone would also fit a blank pixmap. A red pixel shows that the second strip
        // really painted the photo, and the flat colour makes any point inside it good enough.
        QCOMPARE(QColor(shown.toImage().pixel(100, 100)), QColor(Qt::red));
    }

    void olderControlsDriveThePlayer()
    {
        mgr()->OnResSingerInfo(singerRecord(std::uint32_t(kOther)));
        window()->CreateCoreWindow(QStringLiteral(":/theme/entglimmerix/resources/layout/GlimmerixWnd.xml"), nullptr);
        window()->initCard(CardRule{std::uint32_t(kOther), SingerCard, true});
        QCursor::setPos(kHover);
        windows()->showWindow(kHover, QSize(220, 243));
        QVERIFY(m_host.shownCard());
        // Wrapped in QVERIFY because invokeMethod() returns false when the name or the argument
        // type does not match a method.
        QVERIFY(QMetaObject::invokeMethod(m_host.shownCard()->findChild<KivWidget*>(QStringLiteral("volSlider")),
                                          "valueChanged", Q_ARG(qreal, 0.5)));
        // The slider runs from 0 to 1 and the volume is counted in ten-thousandths, so 0.5 gives
        // 5000. At that volume the output level is -1500. Turning the sound off drops it to
        // -10000, and turning it on again must return to -1500, not to full volume.
        QCOMPARE(window()->volume(), 5000);
        QCOMPARE(window()->audioPlayer()->outputLevel(), -1500L);
        QMetaObject::invokeMethod(widget<KivPushButton>("musicVolPButton"), "clicked"); // sound off
        QCOMPARE(window()->audioPlayer()->outputLevel(), -10000L);
        QMetaObject::invokeMethod(widget<KivPushButton>("musicVolPButton"), "clicked"); // on again
        QCOMPARE(window()->audioPlayer()->outputLevel(), -1500L);
        // The home button's background is shown only while the cursor is over the user's picture.
        QMetaObject::invokeMethod(widget<KivFrameItemEx>("userImage"), "entered");
        QVERIFY(visible("bg_home"));
        QMetaObject::invokeMethod(widget<KivFrameItemEx>("userImage"), "leaved");
        QVERIFY(!visible("bg_home"));
        // Counted before closing, because earlier steps may have stopped the output too; closing
        // must add exactly one stop. The player is read again once the frame is gone, so it has to
        // outlive the frame.
        const int stops = window()->audioPlayer()->outputStopCount();
        QMetaObject::invokeMethod(widget<KivPushButton>("closePushButton"), "clicked");
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!m_host.cardFrame());
        QCOMPARE(window()->audioPlayer()->outputStopCount(), stops + 1);
    }

    void tipsWindow_data()
    {
        // The window is 72 high from y 100, so its last row is 171. A cursor 16 rows lower, at
        // 187, still keeps it open and one at 188 does not. The timed check and the leave report
        // have to draw the line at the same place.
        QTest::addColumn<int>("below"); // cursor rows below the window's lower edge
        QTest::addColumn<bool>("byLeaveReport");
        QTest::addColumn<bool>("stays");
        QTest::newRow("10 below, check") << 10 << false << true;
        QTest::newRow("16 below, check") << 16 << false << true;
        QTest::newRow("17 below, check") << 17 << false << false;
        QTest::newRow("10 below, leave report") << 10 << true << true;
        QTest::newRow("17 below, leave report") << 17 << true << false;
    }
    void tipsWindow()
    {
        QFETCH(int, below);
        QFETCH(bool, byLeaveReport);
        QFETCH(bool, stays);
        GlimmerixTipsMgr* tips = mgr()->tipsManager();
        QVERIFY(tips);
        QVERIFY(tips->showTips(kMyUid, QPoint(100, 100), nullptr));
        QVERIFY(!tips->showTips(kMyUid, QPoint(100, 100), nullptr)); // one at a time
        KivFrameWindow* frame = tips->tipsFrame();
        QCOMPARE(frame->geometry(), QRect(100, 100, 160, 72));
        QVERIFY(frame->isVisible());
        // x = 150 is well within the window's width, so only the distance below the lower edge
        // decides.
        QCursor::setPos(QPoint(150, frame->geometry().bottom() + below));
        if (byLeaveReport)
            QMetaObject::invokeMethod(frame->findChild<KivFrameItemEx*>(QStringLiteral("TipsBg")), "leaved");
        else
            QTest::qWait(GlimmerixTipsMgr::kCloseCheckInterval + 200);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(tips->tipsFrame() != nullptr, stays);
        QCOMPARE(tips->closeCheck().isActive(), stays);
    }

    void tipsLabels()
    {
        GlimmerixTipsMgr* tips = mgr()->tipsManager();
        // (150, 130) lies inside the 160 x 72 window at (100, 100). The close check keeps running
        // while the test waits for the page, and with the cursor elsewhere it could close the
        // window in the meantime.
        QCursor::setPos(150, 130);
        QVERIFY(tips->showTips(kOther, QPoint(100, 100), nullptr));
        auto* know = tips->tipsFrame()->findChild<KivLabelWidget*>(QStringLiteral("knowLabel"));
        // The uid travels with the label as a property, so a handler can read it from the label
        // that was clicked.
        QCOMPARE(know->property("property_uid").toULongLong(), qulonglong(kOther));
        // Called directly, not by a label: ignored.
        tips->onKnowLabelClicked();
        tips->onXuFeiLabelClicked();
        QVERIFY(tips->tipsFrame());
        // Opening the renewal page must leave the window in place: the other label, looked up
        // earlier, is clicked afterwards and would be gone with it.
        QMetaObject::invokeMethod(tips->tipsFrame()->findChild<KivLabelWidget*>(QStringLiteral("xuFeiLabel")),
                                  "clicked");
        QCOMPARE(openedLanding(), QStringLiteral("https://127.0.0.1:18443/i/privilege/noble"));
        QMetaObject::invokeMethod(know, "clicked");
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!tips->tipsFrame());

        // A window still open when the channel is left goes with the manager.
        QVERIFY(tips->showTips(kOther, QPoint(100, 100), nullptr));
        // As with the card, the pointer is checked without flushing events, so leaving has to
        // delete the window before it returns.
        QPointer<KivFrameWindow> open = tips->tipsFrame();
        m_host.leave();
        QVERIFY(!open);
        m_host.enter(); // for cleanup
    }
};

// The include after this line is needed because the Q_OBJECT class is declared in a .cpp file: the
// generated meta-object code, through which QtTest finds the slots, has to be compiled together
// with the class.
GLIMMERIX_TEST_MAIN(TestCardWindow)
#include "tst_cardwindow.moc"
