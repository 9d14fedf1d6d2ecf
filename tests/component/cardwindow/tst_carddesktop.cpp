// The card on the desktops people have, through the card manager and the real layout on
// the host kit: several screens (placed on the pointer's), device pixel ratios above 1
// (the twice-size pictures, the photo in device pixels), the keyboard (never taken,
// Escape closes the card and goes no further), users of ids above 2^32, and backend
// texts drawn safely. Real focus and a real compositor are the tour's (tools/sandbox.sh).
#include "cardtestcase.h"
#include "glimmerixtestmain.h"

#include "glimmerixwindow.h"
#include "glimmerixwndmanager.h"
#include "onaircardmgr.h"
#include "userimageshowcontroller.h"

#include "hostkit/virtualscreens.h"
#include "kivfw/kivframewindow.h"
#include "kivfw/kivimagewidget.h"
#include "kivfw/kivlabelwidget.h"
#include "kivfw/kivtheme.h"

#include <QCursor>
#include <QLineEdit>
#include <QScreen>
#include <QShortcut>
#include <QTemporaryDir>
#include <QtTest>

namespace {

constexpr UID_T kSinger = 10001;
constexpr UID_T kWide = (UID_T(1) << 32) + 20005; // on the wire 20005
const QString kImages = QStringLiteral(":/theme/entglimmerix/resources/image/");

// Counts the key presses a widget receives.
class KeyCounter : public QObject
{
public:
    QList<int> keys;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress)
            keys.append(static_cast<QKeyEvent*>(event)->key());
        return false;
    }
};

} // namespace

using namespace cardtest;

class TestCardDesktop : public CardTestCase
{
    Q_OBJECT

private:
    template <typename T>
    T* widget(const char* name)
    {
        KivFrameWindow* frame = m_host.cardFrame();
        return frame ? frame->findChild<T*>(QLatin1String(name)) : nullptr;
    }

    void setScreens(const QList<virtualscreens::Screen>& screens)
    {
        QString error;
        QVERIFY2(virtualscreens::setScreens(screens, &error), qPrintable(error));
    }

    // Both records of uid stored, then a hover at `at` with the cursor resting there.
    KivFrameWindow* hover(UID_T uid, int kind, const QPoint& at, int medals = 1)
    {
        NobleInfo noble = cardtest::noble(std::uint32_t(uid), medals > 0);
        if (kind == SingerCard) {
            SingerInfo singer = cardtest::singer(std::uint32_t(uid));
            singer.maxPicCount = 3;
            mgr()->OnResSingerInfo(singer);
        }
        mgr()->OnResNobleInfo(noble);
        QCursor::setPos(at);
        mgr()->requestShowCard(uid, QPointF(at), kind, nullptr);
        return m_host.shownCard();
    }

private Q_SLOTS:
    void init()
    {
        CardTestCase::init();
        setScreens({{QRect(0, 0, 1920, 1080), 1.0}});
    }

    void cleanup()
    {
        m_host.closeCard();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        setScreens({{QRect(0, 0, 1920, 1080), 1.0}});
        CardTestCase::cleanup();
    }

    void opensOnThePointersScreen_data()
    {
        QTest::addColumn<QRect>("second");
        QTest::addColumn<QPoint>("hover");
        QTest::addColumn<QRect>("card");
        QTest::newRow("side by side") << QRect(1920, 0, 1920, 1080) << QPoint(2500, 300) << QRect(2480, 280, 270, 305);
        QTest::newRow("stacked") << QRect(0, 1080, 1920, 1080) << QPoint(500, 1700) << QRect(480, 1405, 270, 305);
        QTest::newRow("left of and lower, at negative x")
            << QRect(-1280, 200, 1280, 1024) << QPoint(-80, 1100) << QRect(-270, 805, 270, 305);
    }
    // Wholly on the pointer's screen with the pointer inside, and open after a tick of the
    // cursor watch.
    void opensOnThePointersScreen()
    {
        QFETCH(QRect, second);
        QFETCH(QPoint, hover);
        QFETCH(QRect, card);
        setScreens({{QRect(0, 0, 1920, 1080), 1.0}, {second, 1.0}});
        KivFrameWindow* frame = this->hover(kSinger, SingerCard, hover);
        QVERIFY(frame);
        QCOMPARE(frame->geometry(), card);
        QCOMPARE(frame->screen()->geometry(), second);
        QTest::qWait(GlimmerixWndManager::kCursorWatchInterval + 100);
        QCOMPARE(m_host.shownCard(), frame);
    }

    // At ratio 2 the card's pictures are their twice-size forms, drawn pixel for pixel, and
    // the photo is cropped from the downloaded picture in device pixels.
    void picturesInDevicePixels()
    {
        setScreens({{QRect(0, 0, 1920, 1080), 2.0}});
        mgr()->insertSingerUidLvMap(kSinger, 25);
        KivFrameWindow* frame = hover(kSinger, SingerCard, QPoint(300, 300));
        QVERIFY(frame);
        QCOMPARE(frame->devicePixelRatio(), 2.0);
        const QImage card = frame->renderToImage();
        QCOMPARE(card.size(), QSize(540, 610));
        auto* badge = widget<KivImageWidget>("BglvImage");
        QCOMPARE(badge->imagePath(), kImages + QStringLiteral("newlv/big/25.png"));
        // The 50 x 50 badge centred in its 60 x 66 place at (4, 0): at (9, 8), in device
        // pixels (18, 16). Where the picture is opaque the card shows it as it is.
        const QImage twice = QImage(KivTheme::twiceSizePath(badge->imagePath())).convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(twice.size(), QSize(100, 100));
        int opaque = 0;
        int alike = 0;
        for (int y = 0; y < 100; ++y) {
            for (int x = 0; x < 100; ++x) {
                if (qAlpha(twice.pixel(x, y)) < 255)
                    continue;
                ++opaque;
                alike += card.pixel(18 + x, 16 + y) == twice.pixel(x, y) ? 1 : 0;
            }
        }
        QVERIFY(opaque > 5000);
        QCOMPARE(alike, opaque);

        QTemporaryDir folder;
        QImage photo(800, 400, QImage::Format_RGB32);
        photo.fill(Qt::darkCyan);
        const QString path = folder.filePath(QStringLiteral("photo.png"));
        QVERIFY(photo.save(path));
        mgr()->windowManager()->addUserImage(path);
        const QPixmap shown = widget<KivImageWidget>("SingerPic")->pixmap();
        QCOMPARE(shown.size(), QSize(524, 394));
        QCOMPARE(shown.devicePixelRatio(), 2.0);
    }

    // The card never takes the keyboard: what is typed goes on into the host's field, and
    // Escape closes the card, as it closes a tooltip, and goes no further (no shortcut of
    // the host, nothing in the field); with no card open Escape is the field's again.
    void keyboardStaysWithTheHost()
    {
        QWidget host;
        auto* field = new QLineEdit(&host);
        int shortcuts = 0;
        auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), &host);
        connect(escape, &QShortcut::activated, this, [&] { ++shortcuts; });
        host.show();
        host.activateWindow();
        field->setFocus();
        QVERIFY(QTest::qWaitForWindowActive(&host));
        KeyCounter counter;
        field->installEventFilter(&counter);
        QTest::keyClicks(field, QStringLiteral("ab"));

        KivFrameWindow* frame = hover(kSinger, NobleCard, QPoint(300, 300));
        QVERIFY(frame);
        QVERIFY(frame->windowFlags() & Qt::WindowDoesNotAcceptFocus);
        QVERIFY(frame->testAttribute(Qt::WA_ShowWithoutActivating));
        QVERIFY(frame->testAttribute(Qt::WA_AlwaysShowToolTips));
        QCOMPARE(frame->focusPolicy(), Qt::NoFocus);
        QTest::keyClicks(field, QStringLiteral("cd"));
        QCOMPARE(field->text(), QStringLiteral("abcd"));
        QCOMPARE(m_host.shownCard(), frame);

        counter.keys.clear();
        QTest::keyClick(field, Qt::Key_Escape);
        QVERIFY(!m_host.shownCard()); // at once, without an event loop turn
        QVERIFY(counter.keys.isEmpty());
        QCOMPARE(shortcuts, 0);
        QVERIFY(!mgr()->windowManager()->window()->escapeFilter().isWatching());

        QTest::keyClick(field, Qt::Key_Escape);
        QCOMPARE(shortcuts, 1);
        delete escape; // and without the shortcut, the field has it
        QTest::keyClick(field, Qt::Key_Escape);
        QCOMPARE(counter.keys, QList<int>{Qt::Key_Escape});
    }

    // Records and the card rule keep 32-bit ids; the card of a user of a wider id shows
    // that user's own nick name and badges (the host has them under the whole id), and the
    // user who shares the low 32 bits gets their own.
    void wideIdUserGetsTheirOwnHeader_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("badge");
        QTest::newRow("singer card") << int(SingerCard) << "newlv/big/5.png";
        QTest::newRow("noble card") << int(NobleCard) << "noble/6.png";
    }
    void wideIdUserGetsTheirOwnHeader()
    {
        QFETCH(int, kind);
        QFETCH(QString, badge);
        m_host.addUser(kWide, QStringLiteral("Ember"), {});
        m_host.addUser(20005, QStringLiteral("Shadow"), {});
        mgr()->insertSingerUidLvMap(kWide, 5);
        mgr()->insertNobleUidLvMap(kWide, 6);
        mgr()->insertSingerUidLvMap(20005, 2);
        mgr()->insertNobleUidLvMap(20005, 3);
        QVERIFY(hover(kWide, kind, QPoint(300, 300)));
        QCOMPARE(widget<KivLabelWidget>("nickScroller")->text(), QStringLiteral("Ember"));
        QCOMPARE(widget<KivImageWidget>("BglvImage")->imagePath(), kImages + badge);
        m_host.closeCard();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        QCursor::setPos(400, 400);
        mgr()->requestShowCard(20005, QPointF(400, 400), kind, nullptr);
        QVERIFY(m_host.shownCard());
        QCOMPARE(widget<KivLabelWidget>("nickScroller")->text(), QStringLiteral("Shadow"));
        QCOMPARE(widget<KivImageWidget>("BglvImage")->imagePath(),
                 kImages + (kind == SingerCard ? QStringLiteral("newlv/big/2.png") : QStringLiteral("noble/3.png")));
    }

    // A nick name that would reverse itself is drawn as the plain name, its text stays the
    // backend's; the renewal strip's text, cut at the label's width, has the whole text as
    // its tooltip.
    void backendTextsAreDrawnSafely()
    {
        const QString nick = QString::fromUtf16(u"Ember\u202Enimda");
        m_host.addUser(kMyUid, nick, {});
        mgr()->insertNobleUidLvMap(kMyUid, 5);
        NobleInfo noble = cardtest::noble(std::uint32_t(kMyUid), true);
        noble.nobleName = QString::fromUtf16(u"王爵王爵王爵王爵王爵王爵");
        noble.expireDate = QDateTime::currentDateTime().addDays(3);
        mgr()->OnResNobleInfo(noble);
        QCursor::setPos(300, 300);
        mgr()->requestShowCard(kMyUid, QPointF(300, 300), NobleCard, nullptr);
        QVERIFY(m_host.shownCard());
        auto* nickLabel = widget<KivLabelWidget>("nickScroller");
        QCOMPARE(nickLabel->text(), nick);
        QCOMPARE(nickLabel->shownText(), QStringLiteral("Embernimda"));
        QVERIFY(nickLabel->toolTip().isEmpty());
        auto* tip = widget<KivLabelWidget>("xuFeiTips");
        QVERIFY(tip->isVisible());
        QVERIFY(tip->isElided());
        QVERIFY(tip->toolTip().contains(tip->text()));
    }
};

GLIMMERIX_TEST_MAIN(TestCardDesktop)
#include "tst_carddesktop.moc"
