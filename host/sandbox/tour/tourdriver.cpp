/*
 * Plays a scripted tour of the sandbox window with the real pointer and keys, checks what the
 * screen and the models show, and writes pictures and a summary. A stage is a list of actions, and
 * each action receives a continuation that it calls when done, or calls fail() instead. runNext()
 * is the loop: it starts the next action, closes a stage when its list is used up, and ends the
 * tour after the first failed stage. m_stage, m_action and m_wireStart hold the position that
 * actions, checks and the record share, so start() fills the stage list before the loop begins.
 */
#include "tourdriver.h"

#include "screenshotcheck.h"

#include "channel/badgerowdelegate.h"
#include "channel/channeltreemodel.h"
#include "channel/micqueuemodel.h"
#include "channel/onairstrip.h"
#include "links/linkdesk.h"
#include "links/linkmodel.h"
#include "links/linkspane.h"
#include "panel/hostpanel.h"
#include "panes/connectionstatus.h"
#include "panes/wiremodel.h"
#include "panes/wirepane.h"
#include "session/samplechannel.h"
#include "session/sandboxsession.h"
#include "window/mainwindow.h"

#include "hostkit/framewindows.h"

#include "glimmerixwire/wirejson.h"
#include "kivfw/kivframewindow.h"
#include "kivfw/kivlabelwidget.h"
#include "kivfw/kivwidget.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QTreeView>
#include <QWindow>

#include <cmath>
#include <cstdio>
#include <iterator>

namespace {

constexpr int kGlideMs = 450;
// Longer than the platform's tool tip delay: the mouse rests on the badge.
constexpr int kRestOnBadgeMs = 1000;
// Counted from the end of the glide's rest, so a card has kRestOnBadgeMs more than this from the
// pointer's arrival. The link stage allows the landed page the same time.
constexpr int kCardTimeoutMs = 6000;
constexpr int kCardWidth = 270;
constexpr UID_T kSinger = 10001;     // a singer and noble with photos, car and medals
constexpr UID_T kNoticePeer = 30005; // a video-together peer whom the logged-in user does not follow yet
// The share of a picture's opaque pixels that the screenshot must show alike: for a fully opaque
// 270×305 card, 74115 of 82350.
constexpr double kEnoughAlike = 0.9;
// These ids select a service connection: the status bar is asked for its text by them, and the
// wire rows of the second connection are recognised by a place that starts with kAppIdEnt.
const quint32 kAppId = glimmerix::wire::appIdOf(sox::ServiceConnection::AppId);
const quint32 kAppIdEnt = glimmerix::wire::appIdOf(sox::ServiceConnection::AppIdEnt);

// The card's height as its manager sizes it: the whole layout less the box the kind
// hides, less the medal row when there are no medals.
int cardHeight(int kind, bool medals)
{
    // Kind 0 gives 305 with medals and 271 without; any other kind gives 262 and 228.
    return 463 - (kind == 0 ? 158 : 201) - (medals ? 0 : 34);
}

// The usual arrow, its tip at the pointer's hot spot.
void drawPointer(QImage& image, const QPoint& at)
{
    static const QPointF arrow[] = {{0, 0}, {0, 17}, {4, 13}, {7, 20}, {10, 19}, {7, 12}, {12, 12}};
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(at);
    painter.setPen(QPen(Qt::black, 1.2));
    painter.setBrush(Qt::white);
    painter.drawPolygon(arrow, static_cast<int>(std::size(arrow)));
}

using screenshotcheck::pointText;
using screenshotcheck::rectText;

} // namespace

// The action list stays empty. A stage without actions is closed by runNext() as soon as it is
// reached, which is how the set-up failure in start() gets into the summary.
TourDriver::Stage TourDriver::makeStage(const QString& id, const QString& title, const QString& shows)
{
    Stage stage;
    stage.id = id;
    stage.title = title;
    stage.shows = shows;
    return stage;
}

TourDriver::TourDriver(SandboxSession& session, MainWindow& window, QString folder, QString set, QObject* parent)
    : QObject(parent)
    , m_session(session)
    , m_window(window)
    , m_folder(std::move(folder))
    , m_set(std::move(set))
{
    // A card must never become the window with the keyboard.
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* focus) {
        // The flag is only ever raised here, so a card that held the focus for a moment is still
        // known after the focus has moved on. A null focus, when no window of the program has the
        // keyboard, does not count.
        for (KivFrameWindow* card : visibleFrameWindows())
            m_cardTookFocus = m_cardTookFocus || (focus && card->windowHandle() == focus);
    });
}

TourDriver::~TourDriver() = default;

void TourDriver::start()
{
    m_clock.start();
    const QString unavailable = PointerDriver::unavailableReason();
    // mkpath() also succeeds when the folder already exists. When both conditions fail, the
    // pointer's reason is the one reported.
    if (!QDir().mkpath(m_folder) || !unavailable.isEmpty()) {
        // fail() needs a stage to write its reason into and does nothing on an empty list, so a
        // stage is made for it first.
        m_stages.append(makeStage(QStringLiteral("setup"), QStringLiteral("Set up"), QString()));
        fail(unavailable.isEmpty() ? QStringLiteral("cannot create %1").arg(m_folder) : unavailable);
        return;
    }
    // The window fills the screen, as a person would have it for a tour.
    m_window.setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    m_window.raise();
    m_window.activateWindow();
    buildStages();
    // Rows the wire pane holds before the tour are left out of the first stage's record.
    m_wireStart = stageWireStart();
    // The first action runs from the event loop, after start() has returned.
    QTimer::singleShot(0, this, &TourDriver::runNext);
}

// The index that the next wire row will get. The loops that begin there rely on new rows being
// added at the end of the model.
int TourDriver::stageWireStart() const
{
    return m_window.wirePane().model().rowCount();
}

// The stages share one running session, so their order matters: the card, notice and link stages
// need the badges that entering the channel brings, and leaving removes the badge handlers, so it
// comes after them. A set name other than the two tested here gets the full tour.
void TourDriver::buildStages()
{
    if (m_set == QLatin1String("scale")) {
        m_stages.append(scaleStage());
        return;
    }
    if (m_set == QLatin1String("no-compositor")) {
        m_stages.append(noCompositorStage());
        return;
    }
    m_stages.append(enterStage());
    m_stages.append(singerCardStage());
    m_stages.append(nobleCardStage());
    m_stages.append(ownNobleCardStage());
    m_stages.append(noticeStage());
    m_stages.append(cardLinkStage());
    m_stages.append(leaveStage());
    m_stages.append(secondScreenStage());
    m_stages.append(typingStage());
    m_stages.append(escapeStage());
}

QList<TourDriver::Action> TourDriver::enterActions()
{
    return {glideTo([this] { return centreOf(QStringLiteral("enterChannel")); }), click(),
            waitUntil(
                [this] {
                    // Being in the channel is not enough, because the status bar must name both
                    // connections as ready; the notice stage later waits for an answer on the
                    // second one.
                    return m_session.isInChannel()
                        && m_window.connectionStatus().connectionText(kAppId).contains(QLatin1String("ready"))
                        && m_window.connectionStatus().connectionText(kAppIdEnt).contains(QLatin1String("ready"));
                },
                5000, QStringLiteral("both service connections are ready"))};
}

TourDriver::Stage TourDriver::enterStage()
{
    Stage enter = makeStage(QStringLiteral("01-enter"), QStringLiteral("Enter the channel"),
                            QStringLiteral(
                                "The sandbox after a click on \"Enter channel\": the channel tree with the level and "
                                "noble badges beside the users, the on-air card of the mic holder with its two badges, "
                                "the mic queue with a heart for the user who joined the activity, and both service "
                                "connections ready in the status bar."));
    // start() only asks for the activation, and the window system grants it later, so the first
    // click waits for it.
    enter.actions = {
        waitUntil([this] { return m_window.isActiveWindow(); }, 3000, QStringLiteral("the sandbox window is active"))};
    enter.actions += enterActions();
    // The pointer goes to a neutral place before the picture, so that it does not rest on the
    // button it has just clicked or hover a row.
    enter.actions += {glideTo([this] { return restingPlace(); }),
                      rest(1500), // the activity answer and the level replies arrive
                      screenshot([this](const QImage& shot) {
                          checkBadgesDrawn(shot, IndicatorView::UserList, kSinger);
                          checkBadgesDrawn(shot, IndicatorView::UserList, SampleChannel::kExpiringOwnNoble);
                          checkBadgesDrawn(shot, IndicatorView::OnAirCard, kSinger);
                          checkBadgesDrawn(shot, IndicatorView::MicQueue, kSinger);
                      })};
    return enter;
}

// Builds the stage shared by the card kinds: hover, wait, check, leave, and wait for the window to
// be active again. kind selects the expected height in checkCard() and must fit the handler, since
// the handler decides which badge is hovered. extraChecks is called without a test, so it must not
// be empty.
TourDriver::Stage TourDriver::cardStage(const QString& id, const QString& title, const QString& shows, UID_T uid,
                                        const QString& handler, int kind, std::function<void()> extraChecks)
{
    Stage stage = makeStage(id, title, shows);
    stage.actions = {glideTo([this, uid, handler] { return badgeOnScreen(IndicatorView::UserList, uid, handler); }),
                     note([this] { m_hoverPoint = m_pointer.position(); }),
                     waitUntil([this] { return openCard() != nullptr; }, kCardTimeoutMs,
                               QStringLiteral("the card opens")),
                     rest(1200), // photos, medals and the car picture arrive one by one
                     screenshot([this, uid, kind, extraChecks](const QImage& shot) {
                         // Relies on m_hoverPoint, which the note after the glide recorded while
                         // the pointer was resting on the badge. The glide away from the card
                         // comes only after this, and so does the wait for the card to close,
                         // which keeps openCard() from finding this card in the next stage.
                         checkCard(shot, uid, kind);
                         extraChecks();
                     }),
                     glideTo([this] { return restingPlace(); }),
                     waitUntil([this] { return openCard() == nullptr; }, 3000,
                               QStringLiteral("the card closes once the pointer left it")),
                     // No window manager runs on the virtual display, so nobody hands the focus back
                     // to the sandbox when the card goes; the tour does what a window manager does.
                     note([this] { m_window.activateWindow(); }),
                     waitUntil([this] { return m_window.isActiveWindow(); }, 3000,
                               QStringLiteral("the sandbox window is active again"))};
    return stage;
}

TourDriver::Stage TourDriver::singerCardStage()
{
    return cardStage(QStringLiteral("02-singer-card"), QStringLiteral("Rest on a singer badge"),
                     QStringLiteral(
                         "The pointer rests on Aurora's level badge in the channel tree: her singer card is open "
                         "beside the pointer, with the big level badge and nick name, her first photo, the "
                         "activity strip (she joined it), the live notice button and her three medals."),
                     kSinger, QStringLiteral("GlimmerixOnSingerChan"), 0, [this] {
                         // Kind 0 shows SingerBox and hides CarBox, the reverse of the noble card.
                         // The two boxes differ in height, which is why cardHeight() needs the
                         // kind.
                         checkCardWidget(QStringLiteral("SingerBox"), true);
                         checkCardWidget(QStringLiteral("CarBox"), false);
                         checkCardWidget(QStringLiteral("XzBox"), true);
                     });
}

TourDriver::Stage TourDriver::nobleCardStage()
{
    return cardStage(QStringLiteral("03-noble-card"), QStringLiteral("Rest on a noble badge"),
                     QStringLiteral(
                         "The pointer rests on Aurora's noble badge: her noble card is open, with the big noble "
                         "badge, the car box with the car picture and its plate \"GLX 001\", and the medal row."),
                     kSinger, QStringLiteral("GlimmerixOnNobleChan"), 1, [this] {
                         checkCardWidget(QStringLiteral("CarBox"), true);
                         checkCardWidget(QStringLiteral("SingerBox"), false);
                         // The label only has to contain the plate, so it may show more text
                         // around it.
                         checkCardWidget(QStringLiteral("CarType"), true, QStringLiteral("GLX 001"));
                         // Checked as hidden here and as shown in ownNobleCardStage(), so the
                         // renewal strip is tested in both states.
                         checkCardWidget(QStringLiteral("xuFeiContainer"), false);
                     });
}

TourDriver::Stage TourDriver::ownNobleCardStage()
{
    return cardStage(QStringLiteral("04-own-noble-card"), QStringLiteral("Open the own noble card"),
                     QStringLiteral(
                         "The pointer rests on the logged-in user's own noble badge (Fjord, whose title ends in "
                         "three days): the own noble card is open with the red renewal strip offering to renew."),
                     SampleChannel::kExpiringOwnNoble, QStringLiteral("GlimmerixOnNobleChan"), 1, [this] {
                         checkCardWidget(QStringLiteral("xuFeiContainer"), true);
                         // The text says that the title expires in 3 days, so it depends on the
                         // sample data keeping the end of this user's title three days away.
                         checkCardWidget(QStringLiteral("xuFeiTips"), true, QString::fromUtf8("3天后到期"));
                     });
}

TourDriver::Stage TourDriver::noticeStage()
{
    Stage notice =
        makeStage(QStringLiteral("05-live-notice"), QStringLiteral("Click a live notice button"),
                  QStringLiteral(
                      "Video together was started from the host panel, so the mic queue shows live notice "
                      "buttons beside the video-together peers (not beside the holder; Fjord's own button is cut "
                      "off at the row's edge, since a user without a level gets a cell the host gives no width). The "
                      "pointer clicked the button of Echo 5, whom the logged-in user did "
                      "not follow: the subscription went out on the second connection, the answer came back "
                      "and the button now reads subscribed, like Brook's. The wire pane, opened with the "
                      "pointer, lists the request and the answer."));
    // Video together has to be on before the peer's button is looked up, since the mic queue shows
    // the buttons only then. The position is worked out when the glide starts, not when this list
    // is built.
    notice.actions = {glideTo([this] { return centreOf(QStringLiteral("startVideoTogether")); }),
                      click(),
                      waitUntil([this] { return !m_session.videoTogether().isEmpty(); }, 2000,
                                QStringLiteral("video together is on")),
                      glideTo([this] {
                          return badgeOnScreen(IndicatorView::MicQueue, kNoticePeer,
                                               QStringLiteral("GlimmerixOnMaixu"));
                      }),
                      rest(300),
                      note([this] { m_wireStart = stageWireStart(); }),
                      click(),
                      waitUntil(
                          [this] {
                              // The note just before the click moved m_wireStart to the end of the
                              // model, so an answer that came earlier cannot satisfy this wait.
                              // The stage's record in the summary begins there too and leaves out
                              // the traffic of starting video together.
                              const WireModel& wire = m_window.wirePane().model();
                              for (int row = m_wireStart; row < wire.rowCount(); ++row)
                                  if (wire.index(row, WireModel::KindColumn).data().toString() == QLatin1String("in")
                                      && wire.index(row, WireModel::WhereColumn)
                                             .data()
                                             .toString()
                                             .startsWith(QString::number(kAppIdEnt)))
                                      return true;
                              return false;
                          },
                          3000, QStringLiteral("the subscription answer arrives on 15012")),
                      glideTo([this] { return centreOfTab(QStringLiteral("Wire")); }),
                      click(),
                      screenshot([this](const QImage& shot) {
                          checkBadgesDrawn(shot, IndicatorView::MicQueue, kNoticePeer);
                          checkBadgesDrawn(shot, IndicatorView::MicQueue, 10002);
                      })};
    return notice;
}

TourDriver::Stage TourDriver::leaveStage()
{
    Stage leave =
        makeStage(QStringLiteral("07-leave"), QStringLiteral("Leave the channel"),
                  QStringLiteral(
                      "After a click on \"Leave channel\": the component removed its badge handlers, so the "
                      "channel tree, the on-air card and the mic queue show nick names only; the logged-in user "
                      "is in no sub-channel and none says \"you are here\"; both service connections are closed, "
                      "in the status bar and in the wire pane."));
    leave.actions = {glideTo([this] { return centreOf(QStringLiteral("leaveChannel")); }),
                     click(),
                     waitUntil(
                         [this] {
                             // The session can be out of the channel while handlers are still
                             // registered, and the checks below look at rows without badges, so
                             // the wait covers the three views as well.
                             const HostIndicatorRegistry& registry = m_session.kit().channelService().indicators();
                             return !m_session.isInChannel() && registry.handlerCount(IndicatorView::UserList) == 0
                                 && registry.handlerCount(IndicatorView::OnAirCard) == 0
                                 && registry.handlerCount(IndicatorView::MicQueue) == 0;
                         },
                         3000, QStringLiteral("every badge handler is removed")),
                     glideTo([this] { return restingPlace(); }),
                     rest(400),
                     screenshot([this](const QImage&) {
                         // The row is laid out afresh instead of being read from the picture,
                         // which this stage only saves. With no handlers left, the layout must
                         // have no cells.
                         const HostRowPainter::Row row =
                             m_session.kit().painter().paintRow(IndicatorView::UserList, kSinger);
                         check(row.cells.isEmpty(), QStringLiteral("the rows lay out no badge cells"));
                         check(m_window.connectionStatus().connectionText(kAppId).contains(QLatin1String("closed")),
                               QStringLiteral("the status bar shows the connections closed"));
                         const ChannelTreeModel& tree = m_window.channelModel();
                         // Both must be invalid: no branch is marked as the host's, and the
                         // logged-in user is not found under any other.
                         check(!tree.hostBranch().isValid() && !tree.indexOfUser(m_session.loggedInUser()).isValid(),
                               QStringLiteral("the tree has the logged-in user in no sub-channel"));
                         // Counted from m_wireStart, which runNext() set when the stage before
                         // ended, so closings from earlier stages do not count. Exactly two are
                         // expected, one for each service connection.
                         check(closedConnections() == 2, QStringLiteral("the wire pane records both links closed"));
                     })};
    return leave;
}

TourDriver::Stage TourDriver::cardLinkStage()
{
    // The same path is looked for twice: in the page's status and title, which the wait below
    // needs, and in the address where the jump landed, which is checked after the picture.
    const QString path = QStringLiteral("/u/photo/albums/%1").arg(SampleChannel::imidOf(kSinger));
    Stage link =
        makeStage(QStringLiteral("06-card-link"), QStringLiteral("Click a link on a card"),
                  QStringLiteral(
                      "The pointer rested on Aurora's level badge and clicked \"More\" on her singer card. The Links "
                      "pane, in front since no browser shows links in the tour, lists the address the browser was "
                      "handed (the login service's jump with its ticket), \"printed only\", where the jump "
                      "landed (the main site's HTTPS page) and that page's status and title, \"200 %1\".")
                      .arg(path));
    link.actions = {glideTo([this] {
                        return badgeOnScreen(IndicatorView::UserList, kSinger, QStringLiteral("GlimmerixOnSingerChan"));
                    }),
                    waitUntil([this] { return openCard() != nullptr; }, kCardTimeoutMs,
                              QStringLiteral("the card opens")),
                    glideTo([this] { return cardWidgetOnScreen(QStringLiteral("More")); }),
                    click(),
                    waitUntil([this, path] { return newestLink().value(1) == QStringLiteral("200 ") + path; },
                              kCardTimeoutMs, QStringLiteral("the page the jump landed on is in the Links pane")),
                    glideTo([this] { return restingPlace(); }),
                    waitUntil([this] { return openCard() == nullptr; }, 3000,
                              QStringLiteral("the card closes once the pointer left it")),
                    note([this] { m_window.activateWindow(); }),
                    glideTo([this] { return centreOfTab(QStringLiteral("Links")); }),
                    click(),
                    glideTo([this] { return restingPlace(); }),
                    screenshot([this, path](const QImage& shot) {
                        // An empty list gives an empty string through value(), so a missing link
                        // ends in a failed check and not in an index out of range.
                        const QStringList newest = newestLink();
                        check(newest.value(0).startsWith(m_session.backend().httpsBase() + path),
                              QStringLiteral("it landed at %1").arg(newest.value(0)));
                        QTableView& table = m_window.linksPane().table();
                        check(table.isVisible(), QStringLiteral("the Links pane is in front"));
                        // The table is drawn anew and searched for at its place in the picture.
                        // Its global position serves directly as a picture position, which holds
                        // for a screen at the origin with a device pixel ratio of 1.
                        const screenshotcheck::Match match =
                            screenshotcheck::compare(shot, table.grab().toImage(), table.mapToGlobal(QPoint(0, 0)));
                        check(match.fraction() >= kEnoughAlike,
                              QStringLiteral("the screenshot shows the Links table: %1 of %2 of its pixels")
                                  .arg(match.matching)
                                  .arg(match.opaquePixels));
                    })};
    return link;
}

// Runs one action, or closes the current stage, and then leaves the next step to the event loop.
// An action must end in either its continuation or fail(), and just once: neither would stop the
// tour for good, and both would leave two chains of calls advancing m_action.
void TourDriver::runNext()
{
    // A call that was queued before finish() may still arrive afterwards.
    if (m_finished)
        return;
    if (m_stage >= m_stages.size()) {
        finish();
        return;
    }
    Stage& stage = m_stages[m_stage];
    if (m_action >= stage.actions.size()) {
        // The stage's wire record ends here.
        const WireModel& wire = m_window.wirePane().model();
        for (int row = m_wireStart; row < wire.rowCount(); ++row) {
            const QString line = QStringLiteral("%1 %2 %3")
                                     .arg(wire.index(row, WireModel::KindColumn).data().toString(),
                                          wire.index(row, WireModel::WhereColumn).data().toString(),
                                          wire.index(row, WireModel::SummaryColumn).data().toString());
            // Long summaries are cut, so that one row takes at most 200 characters in the record.
            stage.wire.append(line.left(200));
        }
        // The next stage's record starts where this one ended, so a row is not listed in both.
        m_wireStart = wire.rowCount();
        stage.done = true;
        std::printf("tour: %s %s\n", stage.failed ? "FAILED" : "passed", qPrintable(stage.title));
        std::fflush(stdout);
        // Later stages build on the state this one should have left behind, so the tour ends here
        // and they count as failed.
        if (stage.failed) {
            finish();
            return;
        }
        ++m_stage;
        m_action = 0;
        QTimer::singleShot(0, this, &TourDriver::runNext);
        return;
    }
    // A copy, because fail() replaces stage.actions and may be called from inside the running
    // action, which would otherwise be destroyed while it runs. m_action moves on first, so that
    // fail() can cut the list right behind this action.
    const Action action = stage.actions[m_action++];
    // Going through the event loop keeps the call stack flat over a long list and lets the window
    // repaint and handle its input between two actions.
    action([this] { QTimer::singleShot(0, this, &TourDriver::runNext); });
}

// Ends the current stage at once: with the list cut to the actions already started, the queued
// runNext() finds nothing left and closes the stage. If the third of eight actions fails, m_action
// is 3 and three actions remain.
void TourDriver::fail(const QString& why)
{
    if (m_stages.isEmpty())
        return;
    // Held to the last stage, for a failure that comes when m_stage is already past the end.
    Stage& stage = m_stages[std::min<qsizetype>(m_stage, m_stages.size() - 1)];
    stage.failed = true;
    stage.checks.append(QStringLiteral("FAILED: %1").arg(why));
    // The rest of the stage is skipped; its record is still written.
    stage.actions = stage.actions.mid(0, m_action);
    QTimer::singleShot(0, this, &TourDriver::runNext);
}

void TourDriver::finish()
{
    if (m_finished)
        return;
    // Set before anything else, so that a second call or a queued runNext() returns without
    // writing another summary or emitting finished again.
    m_finished = true;
    writeSummary();
    int passed = 0;
    int failed = 0;
    // A stage that was never reached has done unset and counts as failed. When the third of the
    // ten stages fails, the result is 2 passed and 8 failed.
    for (const Stage& stage : std::as_const(m_stages))
        (stage.done && !stage.failed ? passed : failed) += 1;
    std::printf("tour: screenshots and summary in %s\n", qPrintable(QDir(m_folder).absolutePath()));
    std::printf("tour: %d passed, %d failed\n", passed, failed);
    std::fflush(stdout);
    // Emitted last, when the summary is written and the output flushed, so a receiver may end the
    // program.
    Q_EMIT finished(failed == 0);
}

void TourDriver::writeSummary()
{
    QString name = QStringLiteral("summary.txt");
    // The name carries the set, and for the scale set the ratio, so runs into the same folder do
    // not overwrite each other's summary: ratio 1.5 gives summary-scale-1.5.txt.
    if (m_set == QLatin1String("scale"))
        name = QStringLiteral("summary-scale-%1.txt").arg(QGuiApplication::primaryScreen()->devicePixelRatio());
    else if (m_set != QLatin1String("main"))
        name = QStringLiteral("summary-%1.txt").arg(m_set);
    QFile file(QDir(m_folder).filePath(name));
    // Without a file the summary is dropped silently; the printed counts and the finished signal
    // are not affected.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return;
    QStringList out;
    QStringList screens;
    for (const QScreen* screen : QGuiApplication::screens())
        screens << QStringLiteral("%1 at ratio %2").arg(rectText(screen->geometry())).arg(screen->devicePixelRatio());
    out << QStringLiteral("glimmerix sandbox tour (%1), %2")
               .arg(m_set, QDateTime::currentDateTime().toString(Qt::ISODate))
        << QStringLiteral("screens %1; backend %2, logged in as %3 (%4), %5 ms")
               .arg(screens.join(QStringLiteral(", ")))
               .arg(m_session.backend().description(), m_session.nickOf(m_session.loggedInUser()))
               .arg(m_session.loggedInUser())
               .arg(m_clock.elapsed())
        << QString();
    for (int i = 0; i < m_stages.size(); ++i) {
        const Stage& stage = m_stages[i];
        out << QStringLiteral("%1. %2%3")
                   .arg(i + 1)
                   .arg(stage.title, stage.screenshot.isEmpty() ? QString() : QStringLiteral(": ") + stage.screenshot);
        if (!stage.shows.isEmpty())
            out << QStringLiteral("   shows: %1").arg(stage.shows);
        out << QStringLiteral("   requests and answers:");
        if (stage.wire.isEmpty())
            out << QStringLiteral("     (none)");
        for (const QString& line : stage.wire)
            out << QStringLiteral("     %1").arg(line);
        out << QStringLiteral("   checks:");
        for (const QString& line : stage.checks)
            out << QStringLiteral("     %1").arg(line);
        out << QString();
    }
    file.write(out.join(QLatin1Char('\n')).toUtf8());
}

// The target is a function because widgets, rows and cards move or do not exist yet while the
// stages are built; it is called when the action's turn comes.
TourDriver::Action TourDriver::glideTo(std::function<QPoint()> target)
{
    return [this, target](Next next) {
        const QPoint point = target();
        // A null point is how the lookup methods say that they found nothing. The global point (0,
        // 0) is therefore not usable as a target.
        if (point.isNull()) {
            fail(QStringLiteral("nothing to move the pointer to"));
            return;
        }
        // The continuation runs after the glide and the rest, at least 450 + 1000 = 1450 ms after
        // the start, so a click or a wait that follows finds the hover already under way.
        m_pointer.glideTo(point, kGlideMs, [this, next](bool ok, const QString& error) {
            if (!ok) {
                fail(error);
                return;
            }
            // Resting is what the host reacts to.
            QTimer::singleShot(kRestOnBadgeMs, this, next);
        });
    };
}

// Presses the button wherever the pointer is, so a glideTo() has to come before it in the list.
TourDriver::Action TourDriver::click()
{
    return [this](Next next) {
        m_pointer.click([this, next](bool ok, const QString& error) {
            if (!ok) {
                fail(error);
                return;
            }
            next();
        });
    };
}

// A fixed pause for changes that no condition can tell; waitUntil() goes on as soon as its
// condition holds and fails when it does not.
TourDriver::Action TourDriver::rest(int ms)
{
    return [this, ms](Next next) { QTimer::singleShot(ms, this, next); };
}

// The text goes to the window that has the keyboard at that moment, so the actions before it must
// have put the focus there.
TourDriver::Action TourDriver::type(const QString& text)
{
    return [this, text](Next next) {
        m_pointer.type(text, [this, next](bool ok, const QString& error) { ok ? next() : fail(error); });
    };
}

TourDriver::Action TourDriver::key(const QString& name)
{
    return [this, name](Next next) {
        m_pointer.key(name, [this, next](bool ok, const QString& error) { ok ? next() : fail(error); });
    };
}

// Runs doIt in its place in the list, at the time the action is reached. The continuation follows
// in any case, so doIt may use check() but must not call fail().
TourDriver::Action TourDriver::note(std::function<void()> doIt)
{
    return [doIt](Next next) {
        doIt();
        next();
    };
}

TourDriver::Action TourDriver::waitUntil(std::function<bool()> condition, int timeoutMs, QString what)
{
    return [this, condition, timeoutMs, what](Next next) {
        auto* poll = new QTimer(this);
        // Shared, because the clock must outlive this call: the timer's handler keeps it until the
        // timer is deleted.
        auto elapsed = std::make_shared<QElapsedTimer>();
        elapsed->start();
        poll->setInterval(20);
        connect(poll, &QTimer::timeout, this, [this, poll, elapsed, condition, timeoutMs, what, next] {
            // The condition is tested before the time, so one that becomes true just before a late
            // poll still passes. The first test comes after 20 ms, not at once.
            if (condition()) {
                poll->deleteLater();
                poll->stop();
                // A wait that succeeds is listed as a check with its time, so the summary also
                // shows how long the host took.
                m_stages[m_stage].checks.append(
                    QStringLiteral("ok: %1 (after %2 ms)").arg(what).arg(elapsed->elapsed()));
                next();
            } else if (elapsed->elapsed() > timeoutMs) {
                // Stopped before fail(), so that the poll cannot report a second time before it is
                // deleted.
                poll->stop();
                poll->deleteLater();
                fail(QStringLiteral("%1: not within %2 ms").arg(what).arg(timeoutMs));
            }
        });
        poll->start();
    };
}

QImage TourDriver::grab(QScreen* screen)
{
    // In the format the checks compare in, converted once for all of them; in the
    // screen's device pixels.
    QImage shot = screen->grabWindow(0).toImage().convertToFormat(QImage::Format_ARGB32);
    // With ratio 1 a painter on the picture works in its real pixels, the unit that inShot()
    // returns and drawPointer() is given.
    shot.setDevicePixelRatio(1);
    return shot;
}

TourDriver::Action TourDriver::screenshot(std::function<void(const QImage&)> checks)
{
    return screenshotOf([] { return QGuiApplication::primaryScreen(); }, std::move(checks));
}

TourDriver::Action TourDriver::screenshotOf(std::function<QScreen*()> screenOf,
                                            std::function<void(const QImage&)> checks)
{
    return [this, screenOf, checks](Next next) {
        // Looked up when the action runs; a null screen fails the stage.
        QScreen* screen = screenOf();
        if (!screen) {
            fail(QStringLiteral("no such screen"));
            return;
        }
        // The checks follow the grab within the same action, so widgets and models are still in
        // the state the picture shows. They get the picture before the pointer is drawn into it,
        // since the arrow would cover pixels they compare.
        const QImage shot = grab(screen);
        checks(shot);
        // A grab of the screen holds no pointer; the saved picture shows where it is.
        QImage saved = shot.convertToFormat(QImage::Format_RGB32);
        drawPointer(saved, screenshotcheck::inShot(m_pointer.position(), screen));
        Stage& stage = m_stages[m_stage];
        // Named after the stage, as in 01-enter.png, so a second screenshot in one stage would
        // replace the first. The file is written even when checks have failed, because check()
        // does not stop the action.
        stage.screenshot = stage.id + QStringLiteral(".png");
        if (!saved.save(QDir(m_folder).filePath(stage.screenshot))) {
            fail(QStringLiteral("cannot write %1").arg(stage.screenshot));
            return;
        }
        next();
    };
}

// Unlike fail(), this only marks the stage: its remaining actions still run, so one pass lists all
// the failed checks, and runNext() ends the tour when the stage closes.
void TourDriver::check(bool ok, const QString& what)
{
    Stage& stage = m_stages[m_stage];
    stage.checks.append(QStringLiteral("%1: %2").arg(ok ? QStringLiteral("ok") : QStringLiteral("FAILED"), what));
    if (!ok)
        stage.failed = true;
}

QPoint TourDriver::centreOf(const QString& widgetName) const
{
    const QWidget* widget = m_window.findChild<QWidget*>(widgetName);
    // A hidden widget counts as missing, so that the pointer is not sent to a place where
    // something else is shown.
    if (!widget || !widget->isVisible())
        return QPoint();
    return widget->mapToGlobal(widget->rect().center());
}

QPoint TourDriver::centreOfTab(const QString& title) const
{
    const auto* panes = m_window.findChild<QTabWidget*>(QStringLiteral("panes"));
    if (!panes)
        return QPoint();
    // The tabs are found by their exact title, and a tab's rectangle is in the bar's own
    // coordinates, so the bar does the mapping.
    const QTabBar* bar = panes->tabBar();
    for (int i = 0; i < bar->count(); ++i)
        if (bar->tabText(i) == title)
            return bar->mapToGlobal(bar->tabRect(i).center());
    return QPoint();
}

QPoint TourDriver::restingPlace() const
{
    // The empty middle of the status bar: nothing there reacts to the pointer.
    const QWidget& status = m_window.connectionStatus();
    return status.mapToGlobal(QPoint(status.width() / 2, status.height() / 2));
}

QPoint TourDriver::cardWidgetOnScreen(const QString& name) const
{
    KivFrameWindow* card = openCard();
    const KivWidget* widget = card ? card->findChild<KivWidget*>(name) : nullptr;
    if (!widget || !widget->isVisible())
        return QPoint();
    // The layout is brought up to date first, because the widget's rectangle is read right after
    // and a stale one would send the click elsewhere.
    card->updateLayoutNow();
    // Three steps: from the widget to the scene, from the scene to the view, and from there to the
    // screen. mapFromScene() answers in viewport coordinates, so the viewport and not the card
    // maps to global.
    const QPoint inView = card->mapFromScene(widget->mapToScene(widget->rect().center()));
    return card->viewport()->mapToGlobal(inView);
}

int TourDriver::closedConnections() const
{
    const WireModel& wire = m_window.wirePane().model();
    int closed = 0;
    for (int row = m_wireStart; row < wire.rowCount(); ++row)
        closed +=
            wire.index(row, WireModel::KindColumn).data().toString() == QLatin1String("connection")
                    && wire.index(row, WireModel::SummaryColumn).data().toString().startsWith(QLatin1String("closed"))
                ? 1
                : 0;
    return closed;
}

// Returns where the last link landed, then its page's status and title; callers pick them by
// position 0 and 1. The list is empty while there are no links.
QStringList TourDriver::newestLink() const
{
    const LinkModel& links = m_session.links().model();
    const int row = links.rowCount() - 1;
    if (row < 0)
        return {};
    return {links.index(row, LinkModel::LandedColumn).data().toString(),
            links.index(row, LinkModel::PageColumn).data().toString()};
}

QRect TourDriver::rowOnScreen(QAbstractItemView& view, const QModelIndex& index) const
{
    if (!index.isValid())
        return QRect();
    // Scrolled into view first, since the pointer can only reach a row that is visible. The view
    // may move through this, so a position taken earlier can be out of date.
    view.scrollTo(index);
    const QRect rect = view.visualRect(index);
    return QRect(view.viewport()->mapToGlobal(rect.topLeft()), rect.size());
}

// For the two item views, a user who is not listed has an invalid index and gives a null
// rectangle. The on-air strip has a single badge row, so uid plays no part there.
QRect TourDriver::badgeRowOnScreen(IndicatorView view, UID_T uid) const
{
    if (view == IndicatorView::UserList)
        return rowOnScreen(m_window.channelTree(), m_window.channelModel().indexOfUser(uid));
    if (view == IndicatorView::MicQueue)
        return rowOnScreen(m_window.micQueueView(), m_window.micQueueModel().indexOfUser(uid));
    const OnAirStrip& strip = m_window.onAirStrip();
    return QRect(strip.mapToGlobal(strip.badgeRow().topLeft()), strip.badgeRow().size());
}

QPoint TourDriver::badgeOnScreen(IndicatorView view, UID_T uid, const QString& handlerClass) const
{
    const QRect row = badgeRowOnScreen(view, uid);
    if (row.isNull())
        return QPoint();
    // The centre comes from the same cell layout the painter gives for this row, so it follows the
    // badges when their widths or order change.
    return BadgeRowDelegate::badgeCentre(row, m_session.kit().painter().paintRow(view, uid).cells, handlerClass);
}

void TourDriver::checkBadgesDrawn(const QImage& shot, IndicatorView view, UID_T uid, QScreen* screen)
{
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const qreal ratio = screen->devicePixelRatio();
    const QRect row = badgeRowOnScreen(view, uid);
    const QString where = view == IndicatorView::UserList ? QStringLiteral("channel tree")
                        : view == IndicatorView::MicQueue ? QStringLiteral("mic queue")
                                                          : QStringLiteral("on-air card");
    // What the handlers paint for the row now, drawn apart on the row's background
    // (taken from the row's empty right end, which shows a hover or selection too), in
    // the screen's device pixels on the same pixel grid as the row (at a fractional
    // ratio a row may start within a device pixel): it must be on the screen at the
    // row's badge place.
    const QPointF exact = (QPointF(row.topLeft()) - QPointF(screen->geometry().topLeft())) * ratio;
    // At ratio 1.5 a row at x = 101 starts at device pixel 151.5: the comparison begins at 151,
    // and the remaining half pixel is put back by the translation below as 0.5 / 1.5 of a logical
    // pixel.
    const QPoint rowInShot(int(std::floor(exact.x())), int(std::floor(exact.y())));
    const QColor background =
        shot.pixelColor(screenshotcheck::inShot(QPoint(row.right() - 2, row.center().y()), screen));
    // One pixel more each way leaves room for that shift.
    QImage expected(row.size() * ratio + QSize(1, 1), QImage::Format_ARGB32_Premultiplied);
    expected.setDevicePixelRatio(ratio);
    expected.fill(background);
    QPainter painter(&expected);
    painter.translate((exact - QPointF(rowInShot)) / ratio);
    // Taken from a row moved to (0, 0), because the picture holds nothing but this row.
    const QPoint origin = BadgeRowDelegate::badgeOrigin(QRect(QPoint(0, 0), row.size()));
    // Paints the badges and also returns the cells, with the number of pixels each handler
    // painted.
    const QList<HostRowPainter::Cell> cells =
        m_session.kit().painter().paintCells(painter, origin, row.height(), view, uid);
    painter.end();
    QStringList handlers;
    for (const HostRowPainter::Cell& cell : cells)
        if (cell.painted > 0)
            handlers.append(QStringLiteral("%1 %2 px").arg(cell.handlerClass).arg(cell.painted));
    // Cut to the width of the badges, because the rest of the row is plain background, which would
    // match anyway and raise the share of pixels alike.
    const QRect badges(QPoint(int(std::floor(origin.x() * ratio)), 0),
                       QSize(int(std::ceil(BadgeRowDelegate::badgeExtent(cells) * ratio)), int(row.height() * ratio)));
    QImage drawn = expected.copy(badges);
    drawn.setDevicePixelRatio(1);
    int art = 0; // pixels where a badge shows, not the background
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            art += drawn.pixel(x, y) != background.rgba() ? 1 : 0;
    const screenshotcheck::Match match = screenshotcheck::compare(shot, drawn, rowInShot + badges.topLeft());
    // The match alone does not prove a badge: if the handlers painted nothing, the plain
    // background would be found on the screen as well. So a handler must have painted, and at
    // least 32 pixels must differ from the background.
    check(!handlers.isEmpty() && art >= 32 && match.fraction() >= kEnoughAlike,
          QStringLiteral("%1 row of %2 (%3) shows its badges [%4]: %5 of %6 pixels alike, %7 of them badge art")
              .arg(where, m_session.nickOf(uid), QString::number(uid), handlers.join(QStringLiteral(", ")),
                   QString::number(match.matching), QString::number(match.opaquePixels), QString::number(art)));
}

// The first visible card, or null when none is open; callers rely on at most one card being open
// at a time.
KivFrameWindow* TourDriver::openCard() const
{
    return visibleFrameWindows().value(0, nullptr);
}

void TourDriver::checkCard(const QImage& shot, UID_T uid, int kind, QScreen* screen)
{
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    KivFrameWindow* card = openCard();
    check(card != nullptr, QStringLiteral("a card window is open"));
    // The missing card is already recorded as a failed check, and the comparisons below need its
    // geometry.
    if (!card)
        return;
    const glimmerix::backend::UserRecord* user = m_session.data().user(uid);
    // An unknown user or one without a noble record counts as having no medals, which makes the
    // expected card 34 lower.
    const bool medals = user && user->noble && !user->noble->medals.isEmpty();
    const QSize size(kCardWidth, cardHeight(kind, medals));
    const QRect expected = screenshotcheck::expectedCardGeometry(m_hoverPoint, size, screen->geometry());
    // At a fractional ratio Qt reports a window's logical geometry from its device pixels,
    // rounded: a pixel off either way.
    const int slack = screen->devicePixelRatio() == std::floor(screen->devicePixelRatio()) ? 0 : 1;
    const QRect placed = card->geometry();
    // All four edges are compared, so a wrong size fails as well as a wrong place. The slack is 0
    // at ratio 1 or 2 and one pixel at 1.25.
    check(qAbs(placed.left() - expected.left()) <= slack && qAbs(placed.top() - expected.top()) <= slack
              && qAbs(placed.right() - expected.right()) <= slack && qAbs(placed.bottom() - expected.bottom()) <= slack,
          QStringLiteral("the %1 card is %2, placed for the hover at %3 (expected %4)")
              .arg(kind == 0 ? QStringLiteral("singer") : QStringLiteral("noble"), rectText(card->geometry()),
                   pointText(m_hoverPoint), rectText(expected)));
    QImage drawn = card->renderToImage(screen->devicePixelRatio());
    drawn.setDevicePixelRatio(1);
    const screenshotcheck::Match match =
        screenshotcheck::compare(shot, drawn, screenshotcheck::inShot(card->geometry().topLeft(), screen));
    // More than half of the card must be opaque, because compare() skips the other pixels and a
    // nearly transparent picture would be judged on very few.
    check(match.opaquePixels > drawn.width() * drawn.height() / 2 && match.fraction() >= kEnoughAlike,
          QStringLiteral("the screenshot shows the card there: %1 of %2 of its pixels")
              .arg(match.matching)
              .arg(match.opaquePixels));
}

void TourDriver::checkCardWidget(const QString& name, bool visible, const QString& text)
{
    KivFrameWindow* card = openCard();
    const KivWidget* widget = card ? card->findChild<KivWidget*>(name) : nullptr;
    // A widget that does not exist fails even when it is expected to be hidden, so a changed name
    // does not pass unnoticed.
    if (!widget) {
        check(false, QStringLiteral("the card has a \"%1\"").arg(name));
        return;
    }
    check(widget->isVisible() == visible,
          QStringLiteral("\"%1\" is %2").arg(name, visible ? QStringLiteral("shown") : QStringLiteral("hidden")));
    if (text.isEmpty())
        return;
    const auto* label = qobject_cast<const KivLabelWidget*>(widget);
    // A widget that is not a label gives an empty text, which fails the check below because the
    // text looked for is not empty here.
    const QString shown = label ? label->text() : QString();
    check(shown.contains(text), QStringLiteral("\"%1\" reads \"%2\" (contains \"%3\")").arg(name, shown, text));
}
