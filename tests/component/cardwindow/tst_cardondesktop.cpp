// The card on a real X desktop (tools/desktop.sh: Xvfb and openbox, started without a
// compositing manager): the window manager gives the card no keyboard focus, so typing
// goes on into the host and the real Escape key closes the card; a real click on the
// card works and leaves the keyboard where it was; the card is shaped where nothing
// composites and translucent once a compositing manager runs.
#include "cardtestcase.h"
#include "glimmerixtestmain.h"

#include "onaircardmgr.h"

#include "kivfw/kivframewindow.h"
#include "kivfw/kivpushbutton.h"
#include "kivfw/kivwinapi.h"

#include <QCursor>
#include <QLineEdit>
#include <QProcess>
#include <QtTest>

namespace {

constexpr UID_T kSinger = 10001;

// Keys and clicks as a person makes them, through XTest.
bool xdotool(const QStringList& arguments)
{
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}

class EscapeCounter : public QObject
{
public:
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        count += event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape;
        return false;
    }
};

} // namespace

using namespace cardtest;

class TestCardOnDesktop : public CardTestCase
{
    Q_OBJECT

private:
    QWidget* m_hostWindow = nullptr;
    QLineEdit* m_field = nullptr;

    // The singer card of kSinger, opened by a hover at `at` with the real pointer there.
    KivFrameWindow* openCard(const QPoint& at)
    {
        NobleInfo noble = cardtest::noble(std::uint32_t(kSinger), true);
        noble.noticeEnabled = true;
        SingerInfo singer = cardtest::singer(std::uint32_t(kSinger));
        mgr()->OnResSingerInfo(singer);
        mgr()->OnResNobleInfo(noble);
        QCursor::setPos(at);
        if (!QTest::qWaitFor([&] { return QCursor::pos() == at; }, 2000))
            return nullptr;
        mgr()->requestShowCard(kSinger, QPointF(at), SingerCard, nullptr);
        KivFrameWindow* card = m_host.shownCard();
        if (card && !QTest::qWaitForWindowExposed(card))
            return nullptr;
        QTest::qWait(200); // what the window manager does with a new window
        return card;
    }

private Q_SLOTS:
    void init()
    {
        CardTestCase::init();
        m_hostWindow = new QWidget;
        m_field = new QLineEdit(m_hostWindow);
        m_hostWindow->setGeometry(100, 100, 400, 120);
        m_hostWindow->show();
        m_hostWindow->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_hostWindow));
        m_field->setFocus();
    }

    void cleanup()
    {
        m_host.closeCard();
        delete m_hostWindow;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        CardTestCase::cleanup();
    }

    void typingGoesOnAndEscapeClosesTheCard()
    {
        QVERIFY(
            xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), QStringLiteral("ab")}));
        QTRY_COMPARE(m_field->text(), QStringLiteral("ab"));
        KivFrameWindow* card = openCard(QPoint(700, 400));
        QVERIFY(card);
        QCOMPARE(QGuiApplication::focusWindow(), m_hostWindow->windowHandle());
        QVERIFY(
            xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), QStringLiteral("cd")}));
        QTRY_COMPARE(m_field->text(), QStringLiteral("abcd"));
        QCOMPARE(m_host.shownCard(), card);

        EscapeCounter escapes;
        m_field->installEventFilter(&escapes);
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
        QTRY_VERIFY(!m_host.shownCard());
        QTest::qWait(100);
        QCOMPARE(escapes.count, 0);
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
        QTRY_COMPARE(escapes.count, 1); // with no card open the field has it
    }

    void clickOnTheCardWorksAndLeavesTheKeyboard()
    {
        KivFrameWindow* card = openCard(QPoint(700, 400));
        QVERIFY(card);
        auto* notice = card->findChild<KivPushButton*>(QStringLiteral("Notice"));
        QVERIFY(notice && notice->isVisible());
        const QPoint centre = card->mapToGlobal(card->mapFromScene(notice->mapToScene(notice->rect().center())));
        QCursor::setPos(centre);
        QTRY_COMPARE(QCursor::pos(), centre);
        m_host.clearSent();
        QVERIFY(xdotool({QStringLiteral("click"), QStringLiteral("1")}));
        QTRY_COMPARE(m_host.sentCount(300, 101), 1); // the subscribe request
        QCOMPARE(QGuiApplication::focusWindow(), m_hostWindow->windowHandle());
        QVERIFY(xdotool({QStringLiteral("type"), QStringLiteral("x")}));
        QTRY_COMPARE(m_field->text(), QStringLiteral("x"));
    }

    void shapedOnlyWhereNothingComposites()
    {
        KivFrameWindow* card = openCard(QPoint(700, 400));
        QVERIFY(card);
        QVERIFY(!KivWinAPI::desktopComposites(card));
        const QRegion shape = KivFrameWindow::opaqueRegion(card->renderToImage(1.0));
        QVERIFY(!shape.isEmpty() && shape != QRegion(QRect(QPoint(0, 0), card->size())));
        QCOMPARE(card->mask(), shape);
        m_host.closeCard();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        QProcess compositor;
        compositor.start(QStringLiteral("xcompmgr"), QStringList());
        QVERIFY(compositor.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(KivWinAPI::desktopComposites(nullptr), 5000);
        card = openCard(QPoint(700, 400));
        QVERIFY(card);
        QVERIFY(card->mask().isEmpty());
        m_host.closeCard();
        compositor.terminate();
        QVERIFY(compositor.waitForFinished(3000));
        QTRY_VERIFY_WITH_TIMEOUT(!KivWinAPI::desktopComposites(nullptr), 5000);
    }
};

GLIMMERIX_TEST_MAIN(TestCardOnDesktop)
#include "tst_cardondesktop.moc"
