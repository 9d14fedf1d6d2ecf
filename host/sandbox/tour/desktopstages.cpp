// The tour's stages on the desktops people have: a card on the second screen, typing
// while a card is open, Escape, a card at the screen's scale factor and a card where
// nothing composites.
#include "tourdriver.h"

#include "screenshotcheck.h"

#include "channel/badgerowdelegate.h"
#include "session/sandboxsession.h"
#include "window/mainwindow.h"

#include "hostkit/framewindows.h"

#include "kivfw/kivframewindow.h"
#include "kivfw/kivwinapi.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>

#include <cmath>

namespace {

// The stages look this user up in the user list, so the channel has to be entered before her badge
// can be pointed at.
constexpr UID_T kAurora = 10001; // a singer with photos, car and medals
// Around a shaped card some pixels change anyway (the row under the pointer is hovered).
constexpr double kEnoughAsBefore = 0.8;
constexpr int kCardTimeoutMs = 6000;
// Added to a margin of 500 on the second screen, which makes a rest of 1200 ms.
constexpr int kCursorWatchMs = 700;
const QString kTypedField = QStringLiteral("micHolder");
const QString kSingerBadge = QStringLiteral("GlimmerixOnSingerChan");

// Counts the Escape presses a widget receives; keeps the widget's text to put back.
class EscapeCounter : public QObject
{
public:
    // The field becomes the parent, so the counter cannot outlive it. The text is copied here,
    // which means the counter has to be created before the tour types anything.
    explicit EscapeCounter(QLineEdit* field)
        : QObject(field)
        , original(field->text())
    {
        field->installEventFilter(this);
    }
    int count = 0;
    QString original;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
            ++count;
        // Nothing is swallowed: the field still handles the keys that are counted.
        return false;
    }
};

QScreen* secondScreen()
{
    // Asked anew on each call, so the answer follows the desktop as it is when an action runs. The
    // second entry of Qt's list is meant, whatever its position.
    const QList<QScreen*> screens = QGuiApplication::screens();
    return screens.size() > 1 ? screens.at(1) : nullptr;
}

QScreen* primaryScreen()
{
    return QGuiApplication::primaryScreen();
}

QString ratioText(qreal ratio)
{
    // Three significant digits without trailing zeros: 1.25 stays "1.25" and 2.0 becomes "2".
    return QString::number(ratio, 'g', 3);
}

} // namespace

// The targets are lambdas, so the badge is located when the action runs and not when the stage is
// put together. The pointer's position is noted before the card opens; the second-screen stage
// later checks that the card was placed around that point.
QList<TourDriver::Action> TourDriver::restOnAurorasLevelBadge()
{
    return {glideTo([this] { return badgeOnScreen(IndicatorView::UserList, kAurora, kSingerBadge); }),
            note([this] { m_hoverPoint = m_pointer.position(); }),
            waitUntil([this] { return openCard() != nullptr; }, kCardTimeoutMs, QStringLiteral("the card opens"))};
}

// Waiting for the card to go keeps it from covering what the following actions or the next stage
// point at.
QList<TourDriver::Action> TourDriver::leaveTheCard()
{
    return {glideTo([this] { return restingPlace(); }),
            waitUntil([this] { return openCard() == nullptr; }, 3000,
                      QStringLiteral("the card closes once the pointer left it"))};
}

// The screen comes as a function and is captured by value: the actions run after this call has
// returned, and each of them asks for the screen again.
QList<TourDriver::Action> TourDriver::moveWindowTo(std::function<QScreen*()> screen)
{
    return {note([this, screen] {
                // Without a screen the window stays where it is, and the wait that follows cannot
                // be met.
                if (QScreen* target = screen()) {
                    m_window.setGeometry(target->availableGeometry());
                    m_window.raise();
                    m_window.activateWindow();
                }
            }),
            waitUntil(
                [this, screen] {
                    // A window manager carries out a move and an activation in its own time, so
                    // the result is polled. The window's centre decides, which tolerates a frame
                    // or an edge reaching past the screen.
                    QScreen* target = screen();
                    return target && target->geometry().contains(m_window.geometry().center())
                        && m_window.isActiveWindow();
                },
                3000, QStringLiteral("the window manager put the sandbox on the screen, active")),
            rest(400)};
}

TourDriver::Stage TourDriver::secondScreenStage()
{
    Stage stage =
        makeStage(QStringLiteral("08-second-screen"), QStringLiteral("A card on the second screen"),
                  QStringLiteral(
                      "The sandbox on the right-hand one of two screens side by side, the channel entered again. "
                      "The pointer rests on Aurora's level badge: her singer card opens on that screen beside "
                      "the pointer, placed by that screen's edges and middle, and stays open while the pointer "
                      "is on it (the cursor watch ticked with the pointer inside)."));
    stage.actions = {
        waitUntil([] { return secondScreen() != nullptr; }, 1000, QStringLiteral("the desktop has a second screen"))};
    stage.actions += enterActions();
    stage.actions += moveWindowTo(secondScreen);
    stage.actions += restOnAurorasLevelBadge();
    // The card must still be open after this rest, since the checks below look at it with the
    // pointer unmoved.
    stage.actions += {rest(kCursorWatchMs + 500), // photos arrive, the cursor watch ticks
                      screenshotOf(secondScreen, [this](const QImage& shot) {
                          QScreen* screen = secondScreen();
                          checkCard(shot, kAurora, 0, screen);
                          KivFrameWindow* card = openCard();
                          const QRect placed = card ? card->geometry() : QRect();
                          // Without a card the rectangle is null and contains no point, so the
                          // check fails instead of passing on nothing.
                          check(screen->geometry().contains(placed) && placed.contains(m_hoverPoint),
                                QStringLiteral("the card lies wholly on the second screen, the pointer inside it"));
                          // An empty mask means the window was given no shape; that is expected
                          // only where the desktop composites.
                          check(card && card->mask().isEmpty() && KivWinAPI::desktopComposites(card),
                                QStringLiteral("with a compositing manager the card is translucent, not shaped"));
                      })};
    stage.actions += leaveTheCard();
    // The window returns to the primary screen, where the stages that grab that screen need it.
    stage.actions += moveWindowTo(primaryScreen);
    return stage;
}

// Ends with the card open, "abcd" in the field and the Escape counter installed. The Escape stage
// starts from exactly this state, so the two must run one after the other.
TourDriver::Stage TourDriver::typingStage()
{
    Stage stage =
        makeStage(QStringLiteral("09-typing"), QStringLiteral("Type while a card is open"),
                  QStringLiteral(
                      "Typed \"ab\" into the mic holder field of the host panel, rested on Aurora's level badge "
                      "until her card opened, typed \"cd\": the field reads \"abcd\", the card is still open and "
                      "the sandbox kept the keyboard (the card never became the active window)."));
    // Looks the field up by its object name each time, so no pointer is kept between actions; the
    // result is null if there is no such field.
    const auto field = [this] { return m_window.findChild<QLineEdit*>(kTypedField); };
    stage.actions = {glideTo([this] { return centreOf(kTypedField); }), click(), note([this, field] {
                         // Runs before ctrl+a and "ab" replace the text, so the counter keeps the
                         // field's own content for putting back later.
                         if (QLineEdit* typed = field())
                             m_escapeCounter = new EscapeCounter(typed);
                     }),
                     key(QStringLiteral("ctrl+a")), type(QStringLiteral("ab"))};
    stage.actions += restOnAurorasLevelBadge();
    // These keys go on after "ab" only if the field kept the keyboard while the card opened. Had
    // the card taken it, the text would have stayed "ab".
    stage.actions +=
        {type(QStringLiteral("cd")), rest(300), screenshot([this, field](const QImage&) {
             QLineEdit* typed = field();
             check(typed && typed->text() == QLatin1String("abcd"),
                   QStringLiteral("the field reads \"%1\" (\"abcd\")").arg(typed ? typed->text() : QString()));
             check(openCard() != nullptr, QStringLiteral("the card is still open"));
             check(m_window.isActiveWindow() && !m_cardTookFocus,
                   QStringLiteral("the sandbox is the active window; the card never was"));
         })};
    return stage;
}

TourDriver::Stage TourDriver::escapeStage()
{
    Stage stage =
        makeStage(QStringLiteral("10-escape"), QStringLiteral("Press Escape"),
                  QStringLiteral(
                      "Escape pressed while the card was open closed it at once, as a tooltip goes; the key went "
                      "no further (the field with \"abcd\" received none). A second Escape, with no card open, "
                      "reached the field."));
    // A missing counter gives -1, which meets neither the test for 0 nor the one for 1, so the
    // stage cannot pass without having counted.
    const auto escapes = [this] { return m_escapeCounter ? static_cast<EscapeCounter*>(m_escapeCounter)->count : -1; };
    // No card is opened here; the one left by the typing stage is used. No action moves the
    // pointer before the card has closed, so its leaving the card cannot be the cause. The limit
    // of 500 ms is also much shorter than the 3000 ms allowed for a card the pointer has left.
    stage.actions = {waitUntil([this] { return openCard() != nullptr; }, 1000, QStringLiteral("the card is open")),
                     key(QStringLiteral("Escape")),
                     waitUntil([this] { return openCard() == nullptr; }, 500, QStringLiteral("Escape closed the card")),
                     rest(300),
                     screenshot([this, escapes](const QImage&) {
                         const QLineEdit* typed = m_window.findChild<QLineEdit*>(kTypedField);
                         check(typed && typed->text() == QLatin1String("abcd"),
                               QStringLiteral("the field still reads \"abcd\""));
                         check(escapes() == 0, QStringLiteral("the field received no Escape"));
                     }),
                     key(QStringLiteral("Escape")),
                     waitUntil([escapes] { return escapes() == 1; }, 1000,
                               QStringLiteral("with no card open, Escape reaches the field")),
                     note([this] {
                         // Puts back the text from before the typing stage, or leaves it alone
                         // when there is no counter.
                         auto* counter = static_cast<EscapeCounter*>(m_escapeCounter);
                         if (auto* typed = m_window.findChild<QLineEdit*>(kTypedField))
                             typed->setText(counter ? counter->original : typed->text());
                         // Destroying the counter also removes it as an event filter. The member
                         // is cleared afterwards so that it does not dangle.
                         delete counter;
                         m_escapeCounter = nullptr;
                     })};
    return stage;
}

TourDriver::Stage TourDriver::scaleStage()
{
    // Read when the stage is built, because the stage's name and texts need it. A ratio of 1.25
    // gives "11-scale-1.25", a ratio of 2 gives "12-scale-2".
    const qreal ratio = primaryScreen()->devicePixelRatio();
    Stage stage = makeStage(
        QStringLiteral("%1-scale-%2").arg(ratio >= 2 ? QStringLiteral("12") : QStringLiteral("11"), ratioText(ratio)),
        QStringLiteral("A card at scale %1").arg(ratioText(ratio)),
        QStringLiteral("The sandbox at a scale factor of %1: the badges in the rows and the singer card drawn in "
                       "device pixels from the twice-size pictures, crisp rather than enlarged.")
            .arg(ratioText(ratio)));
    // Tests the ratio captured above, which does not change while waiting: on a screen at scale 1
    // this cannot be met.
    stage.actions = {
        waitUntil([ratio] { return ratio > 1; }, 1000, QStringLiteral("the screen's device pixel ratio is above 1"))};
    stage.actions += enterActions();
    stage.actions += {glideTo([this] { return restingPlace(); }),
                      rest(1500), // the activity answer and the level replies arrive
                      // The badges before the card opens over them.
                      note([this] {
                          // One grab serves both checks, so they judge the same moment.
                          const QImage shot = grab(primaryScreen());
                          checkBadgesDrawn(shot, IndicatorView::UserList, kAurora, primaryScreen());
                          checkTwiceSizeBadge(shot, kAurora, primaryScreen());
                      })};
    stage.actions += restOnAurorasLevelBadge();
    stage.actions +=
        {rest(1200), screenshot([this](const QImage& shot) { checkCard(shot, kAurora, 0, primaryScreen()); })};
    stage.actions += leaveTheCard();
    return stage;
}

TourDriver::Stage TourDriver::noCompositorStage()
{
    Stage stage =
        makeStage(QStringLiteral("13-no-compositor"), QStringLiteral("A card without a compositor"),
                  QStringLiteral(
                      "A desktop with a window manager but no compositing manager: the singer card's window is "
                      "shaped from its pictures, so its rounded corners and the strip beside the big badge show "
                      "the sandbox beneath instead of black."));
    stage.actions = enterActions();
    // The picture taken here is what the shot with the card is compared with. The pointer is
    // parked and the rest lets late answers arrive first, so that as little as possible besides
    // the card differs between the two.
    stage.actions += {glideTo([this] { return restingPlace(); }), rest(1500),
                      note([this] { m_beforeCard = grab(primaryScreen()); })};
    stage.actions += restOnAurorasLevelBadge();
    stage.actions += {rest(1200), screenshot([this](const QImage& shot) {
                          checkCard(shot, kAurora, 0);
                          checkNothingBlackAroundTheCard(shot);
                      })};
    stage.actions += leaveTheCard();
    return stage;
}

void TourDriver::checkTwiceSizeBadge(const QImage& shot, UID_T uid, QScreen* screen)
{
    const qreal ratio = screen->devicePixelRatio();
    const QRect row = badgeRowOnScreen(IndicatorView::UserList, uid);
    // Only the horizontal centre is used; the vertical place comes from the row. With a centre at
    // x 50 and a row 24 high starting at y 100, the badge's top left is (42, 104).
    const QPoint centre =
        BadgeRowDelegate::badgeCentre(row, m_session.kit().painter().paintRow(IndicatorView::UserList, uid).cells,
                                      kSingerBadge);
    // The cell is 16 wide and the row's height; the badge sits in its middle.
    const QPointF topLeft(centre.x() - 8, row.top() + (row.height() - 16) / 2.0);
    const QPoint at = screenshotcheck::inShot(topLeft, screen);
    // The badge's size in device pixels: 20×20 at a ratio of 1.25, 32×32 at 2.
    const QSize pixels = QSize(16, 16) * ratio;
    // Which level's twice-size picture the screen shows there, pixel for pixel where the
    // picture is opaque (scaled down smoothly below ratio 2).
    int bestLevel = -1;
    screenshotcheck::Match best;
    // The level is not taken from the user's data: each picture from 0 to 50 is compared at the
    // same place, and the one with the most matching pixels is reported.
    for (int level = 0; level <= 50; ++level) {
        QImage twice(QStringLiteral(":/theme@2x/entglimmerix/resources/image/newlv/small/%1.png").arg(level));
        if (twice.size() != pixels)
            twice = twice.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const screenshotcheck::Match match = screenshotcheck::compare(shot, twice, at);
        // Strictly greater, so on a tie the lower level stays. If nothing matches, the level
        // remains -1 and no opaque pixels are recorded, which fails the check below.
        if (match.matching > best.matching) {
            best = match;
            bestLevel = level;
        }
    }
    // From a ratio of 2 every opaque pixel has to match. Below that the picture was scaled down
    // here, and smoothing may round differently from the screen's drawing, so nine in ten are
    // enough: 180 of 200.
    check(best.opaquePixels > 0 && best.fraction() >= (ratio >= 2 ? 1.0 : 0.9),
          QStringLiteral("the level badge at %1 is the twice-size picture of level %2 in %3×%4 device pixels: %5 "
                         "of its %6 opaque pixels alike")
              .arg(screenshotcheck::pointText(at))
              .arg(bestLevel)
              .arg(pixels.width())
              .arg(pixels.height())
              .arg(best.matching)
              .arg(best.opaquePixels));
}

// Needs m_beforeCard from the same stage, and a shot taken while the card is still open, because
// the card's geometry and mask are read live.
void TourDriver::checkNothingBlackAroundTheCard(const QImage& shot)
{
    KivFrameWindow* card = openCard();
    if (!card)
        return;
    check(!KivWinAPI::desktopComposites(card), QStringLiteral("the desktop does not composite"));
    // Drawn at scale 1, so one pixel of the picture is one unit of the mask and of the window's
    // geometry. The loops below rely on this.
    const QImage drawn = card->renderToImage(1.0);
    const QRegion shape = KivFrameWindow::opaqueRegion(drawn);
    // The expected shape is worked out afresh from the drawn picture, and the mask has to equal it
    // exactly, not merely exist.
    check(!card->mask().isEmpty() && card->mask() == shape,
          QStringLiteral("the card's window is shaped from its pictures (%1 rectangles)").arg(shape.rectCount()));
    // Outside the shape the screen shows what was beneath: never black where it was not.
    const QPoint origin = card->geometry().topLeft();
    int outside = 0;
    int black = 0;
    int asBefore = 0;
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            if (shape.contains(QPoint(x, y)))
                continue;
            // Moves a picture pixel to its place on the screen: with the card at (300, 200), pixel
            // (5, 7) is looked up at (305, 207) in both shots.
            const QPoint at = origin + QPoint(x, y);
            // Parts of the card beyond either picture are left out and not counted, as pixel()
            // needs a position inside the image.
            if (!shot.rect().contains(at) || !m_beforeCard.rect().contains(at))
                continue;
            ++outside;
            const QRgb now = shot.pixel(at);
            const QRgb before = m_beforeCard.pixel(at);
            // Only a pixel that turned black counts: grey 3 now and 240 before does, grey 3 now
            // and 5 before does not.
            black += qGray(now) < 8 && qGray(before) >= 8 ? 1 : 0;
            asBefore += now == before ? 1 : 0;
        }
    }
    // At least one pixel must lie outside the shape, or the check would pass with nothing
    // compared. Of 1000 such pixels, 800 must be unchanged; the other 200 may differ, but none may
    // have turned black.
    check(outside > 0 && black == 0 && asBefore >= outside * kEnoughAsBefore,
          QStringLiteral("around the card, %1 pixels outside its shape: %2 black, %3 as they were before it opened")
              .arg(outside)
              .arg(black)
              .arg(asBefore));
}
