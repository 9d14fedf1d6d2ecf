/*
 * Sets up the sandbox application in the test process: an embedded backend with the sample
 * channel, a session that hosts the component, and the main window on top. Tests construct a
 * Sandbox, call enter(), and then read the wire pane, compare painted rows with the screen, or
 * open a link from a user's card. Painting and hovering go through the session's host kit, while
 * positions come from the window's views. Setup errors abort the run; later steps report failure
 * through their return value.
 */
#include "sandboxfixture.h"

#include "channel/badgerowdelegate.h"
#include "channel/channeltreemodel.h"
#include "panes/connectionstatus.h"
#include "panes/wiremodel.h"
#include "panes/wirepane.h"
#include "session/samplechannel.h"
#include "tour/screenshotcheck.h"

#include "hostkit/framewindows.h"

#include "kivfw/kivframewindow.h"
#include "kivfw/kivwidget.h"
#include "ktutility/appdatapath.h"

#include <QPainter>
#include <QScreen>
#include <QTreeView>
#include <QtTest>

using glimmerix::backend::BackendData;

namespace sandboxfixture {

BackendData sampleData()
{
    QString error;
    // Parsed with the current time on each call. A rejected sample aborts through qFatal(), so the
    // dereference below always has a value.
    std::optional<BackendData> data =
        BackendData::fromJson(SampleChannel::dataJson(), QDateTime::currentDateTime(), &error);
    if (!data)
        qFatal("sample channel rejected: %s", qPrintable(error));
    return *data;
}

Sandbox::Sandbox(bool printLinks)
{
    // Set before anything else is created, so that cached files go to this fixture's directory;
    // the destructor clears the path again.
    KtUtility::AppDataPath::SetCachePath(cache.filePath(QStringLiteral("cache")));
    const BackendData data = sampleData();
    QString error;
    std::unique_ptr<LaunchedBackend> backend = LaunchedBackend::embedded(&data, {}, &error);
    if (!backend)
        qFatal("%s", qPrintable(error));
    // Has to happen while the backend is still owned here, since the next statement moves it into
    // the session, and before enter() loads the component.
    backend->pointComponentAtIt();
    session =
        std::make_unique<SandboxSession>(SandboxSession::Config{QStringLiteral(GLIMMERIX_COMPONENT_PATH), printLinks},
                                         std::make_unique<SandboxBackend>(std::move(backend)), data);
    window = std::make_unique<MainWindow>(*session);
    window->resize(1400, 900);
    window->show();
}

Sandbox::~Sandbox()
{
    // Reverse order of construction: the session is shut down while the window still exists, then
    // the window goes, because it was built on the session, and the session goes last.
    session->shutdown();
    window.reset();
    session.reset();
    KtUtility::AppDataPath::SetCachePath(QString());
}

bool Sandbox::enter()
{
    // Nothing is entered if the component does not load. The mic queue is set before entering,
    // with its first member as the second argument, so the queue must not be empty.
    if (!session->load())
        return false;
    session->setMicQueue(SampleChannel::defaultMicQueue(), SampleChannel::defaultMicQueue().constFirst());
    session->enterChannel();
    // Entering only starts the connections. They become ready through the event loop, so this
    // waits up to 5 s for both that readyConnections() counts.
    return QTest::qWaitFor([this] { return readyConnections() == 2; }, 5000);
}

int Sandbox::readyConnections() const
{
    int ready = 0;
    for (quint32 appId : {15004u, 15012u})
        ready += window->connectionStatus().connectionText(appId).contains(QLatin1String("ready")) ? 1 : 0;
    return ready;
}

QStringList Sandbox::wire(const QString& kind) const
{
    // Each match becomes "where summary", in the order of the model's rows; kind has to match the
    // cell's text exactly.
    QStringList found;
    const WireModel& model = window->wirePane().model();
    for (int row = 0; row < model.rowCount(); ++row)
        if (model.index(row, WireModel::KindColumn).data().toString() == kind)
            found.append(model.index(row, WireModel::WhereColumn).data().toString() + QLatin1Char(' ')
                         + model.index(row, WireModel::SummaryColumn).data().toString());
    return found;
}

QPoint Sandbox::badgeCentre(QAbstractItemView& view, const QModelIndex& index, IndicatorView kind, UID_T uid,
                            const QString& handlerClass) const
{
    // The row has to be scrolled into view first, since visualRect() gives no usable rectangle for
    // a row outside the viewport. The result is in viewport coordinates.
    view.scrollTo(index);
    return BadgeRowDelegate::badgeCentre(view.visualRect(index), session->kit().painter().paintRow(kind, uid).cells,
                                         handlerClass);
}

double Sandbox::screenShowsRow(QAbstractItemView& view, const QModelIndex& index, IndicatorView kind, UID_T uid) const
{
    // Unlike badgeCentre(), this does not scroll, so the row must already be visible. It paints
    // the cells anew and returns the share that compare() finds on the screen.
    const QRect row = view.visualRect(index);
    QImage painted(row.size(), QImage::Format_ARGB32_Premultiplied);
    painted.fill(Qt::transparent);
    QPainter painter(&painted);
    // The image holds just the row, so the badge origin is computed for a rectangle at (0, 0) and
    // not for the row's place in the view.
    session->kit().painter().paintCells(painter, BadgeRowDelegate::badgeOrigin(QRect(QPoint(), row.size())),
                                        row.height(), kind, uid);
    painter.end();
    // The offscreen platform's grab is the window's backing store: what was last painted.
    QWidget* top = view.window();
    const QImage shown = top->screen()->grabWindow(top->winId()).toImage();
    // The grab covers the whole window, so the row's corner is converted from viewport to window
    // coordinates.
    return screenshotcheck::compare(shown, painted, view.viewport()->mapTo(top, row.topLeft())).fraction();
}

QString Sandbox::openFromCard(UID_T uid, const QString& badge, const QString& widgetName)
{
    QTreeView& tree = window->channelTree();
    const QModelIndex row = window->channelModel().indexOfUser(uid);
    const QPoint at = badgeCentre(tree, row, IndicatorView::UserList, uid, badge);
    // A null point means the user's row has no badge of that handler class.
    if (at.isNull()) {
        qWarning("no %s badge for %llu", qPrintable(badge), static_cast<unsigned long long>(uid));
        return QString();
    }
    // The host kit's hover: the cursor goes to the badge and the handler is asked.
    const int rowX = at.x() - BadgeRowDelegate::badgeOrigin(tree.visualRect(row)).x();
    session->kit().painter().hover(IndicatorView::UserList, uid, rowX, tree.viewport()->mapToGlobal(at),
                                   tree.viewport());
    if (!QTest::qWaitFor([] { return openCard() != nullptr; }, 5000)) {
        qWarning("the card did not open");
        return QString();
    }
    // A person reads the card before clicking; meanwhile the buddy list tells the user's
    // public number, which the card asked for when it was built.
    QTest::qWait(300);
    // Fetched again after the wait, because the card seen before it may be gone by now.
    KivFrameWindow* card = openCard();
    auto* widget = card ? card->findChild<KivWidget*>(widgetName) : nullptr;
    if (!widget || !widget->isVisible()) {
        qWarning("the card has no visible %s", qPrintable(widgetName));
        return QString();
    }
    // Brings the layout up to date before the widget's centre is taken, or the click could land
    // where the widget no longer is.
    card->updateLayoutNow();
    const QPoint inView = card->mapFromScene(widget->mapToScene(widget->rect().center()));
    // Counted before the click, so an address opened by an earlier jump is not mistaken for this
    // one.
    const qsizetype before = session->kit().openedUrls().size();
    QTest::mouseClick(card->viewport(), Qt::LeftButton, {}, inView);
    // The jump waits for a login ticket, which the host hands over later.
    if (!QTest::qWaitFor([&] { return session->kit().openedUrls().size() > before; }, 5000)) {
        qWarning("no address reached the browser");
        return QString();
    }
    return session->kit().openedUrls().constLast();
}

KivFrameWindow* Sandbox::openCard()
{
    // The first visible frame window counts as the card; null when none is open.
    return visibleFrameWindows().value(0, nullptr);
}

} // namespace sandboxfixture
