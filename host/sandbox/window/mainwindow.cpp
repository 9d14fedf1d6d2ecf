/*
 * Assembles the sandbox's main window: channel tree, on-air strip with mic queue, and host panel
 * on top, tabbed panes below, menus and a status bar around them. The views draw from the session
 * and its kit; signals from both come back here and are turned into repaints or a new placing of
 * the logged-in user in the tree. The views have to exist before those signals are connected,
 * since the handlers use the view pointers unchecked. The kit's channel service holds this window
 * from the end of construction until destruction begins, so the session must outlive the window.
 */
#include "mainwindow.h"

#include "channel/badgerowdelegate.h"
#include "channel/channeltreemodel.h"
#include "channel/micqueuemodel.h"
#include "channel/onairstrip.h"
#include "links/linkdesk.h"
#include "links/linkspane.h"
#include "panel/hostpanel.h"
#include "panes/connectionstatus.h"
#include "panes/logpane.h"
#include "panes/wirepane.h"
#include "session/samplechannel.h"
#include "session/sandboxsession.h"
#include "window/aboutbox.h"

#include <QAction>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>

MainWindow::MainWindow(SandboxSession& session, QWidget* parent)
    : QMainWindow(parent)
    , m_session(session)
{
    setObjectName(QStringLiteral("sandboxWindow"));
    setWindowTitle(QStringLiteral("glimmerix sandbox: channel %1").arg(SampleChannel::kChannelId));

    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(buildTop());
    split->addWidget(buildPanes());
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    setCentralWidget(split);

    buildMenus();
    m_status = new ConnectionStatus(session, this);
    statusBar()->addWidget(m_status, 1);
    // Comes after buildTop() and buildPanes(), which set the models, views and panes that the
    // handlers dereference.
    watchRepaints();
    // The signals report later changes only, so the user present at start is placed by hand.
    placeLoggedInUser();

    // Last on purpose: the service is handed a window whose parts are all in place.
    session.kit().channelService().setWindow(this);
}

QWidget* MainWindow::buildTop()
{
    auto* top = new QSplitter(Qt::Horizontal, this);
    top->addWidget(buildChannelSide());
    top->addWidget(buildStage());
    m_panel = new HostPanel(m_session, this);
    auto* panelScroll = new QScrollArea(this);
    panelScroll->setWidget(m_panel);
    // Lets the panel follow the width of the scroll area; scroll bars appear once it cannot shrink
    // further.
    panelScroll->setWidgetResizable(true);
    top->addWidget(panelScroll);
    top->setStretchFactor(0, 3);
    top->setStretchFactor(1, 2);
    top->setStretchFactor(2, 2);
    return top;
}

QWidget* MainWindow::buildPanes()
{
    auto* panes = new QTabWidget(this);
    panes->setObjectName(QStringLiteral("panes"));
    m_log = new LogPane(m_session.signalsOfKit(), panes);
    m_wire = new WirePane(m_session.signalsOfKit(), panes);
    m_links = new LinksPane(m_session.links(), panes);
    panes->addTab(m_log, QStringLiteral("Log"));
    panes->addTab(m_wire, QStringLiteral("Wire"));
    panes->addTab(m_links, QStringLiteral("Links"));
    // A page that no browser shows is shown here.
    connect(&m_session.links(), &LinkDesk::notShown, panes, [panes, this] { panes->setCurrentWidget(m_links); });
    return panes;
}

void MainWindow::watchRepaints()
{
    connect(&m_session.signalsOfKit(), &KitSignals::repaintRequested, this, &MainWindow::repaintView);
    // The host's row is moved first, then the views repaint, so the tree is in its new shape when
    // the badges are drawn again.
    connect(&m_session, &SandboxSession::channelChanged, this, [this] {
        placeLoggedInUser();
        repaintAll();
    });
    connect(&m_session, &SandboxSession::loggedInUserChanged, this, &MainWindow::placeLoggedInUser);
    connect(&m_session, &SandboxSession::loadedChanged, this, &MainWindow::repaintAll);
    connect(&m_session, &SandboxSession::videoTogetherChanged, this, &MainWindow::repaintAll);
}

// A repaint of the whole viewport paints only the visible rows.
void MainWindow::repaintView(IndicatorView view)
{
    // Tree and list paint their rows on the viewport, so updating the view itself would not redraw
    // them; the strip is updated directly. Any view other than UserList and MicQueue ends up at
    // the strip. Since update() only schedules painting, a burst of requests merges into few paint
    // events.
    if (view == IndicatorView::UserList)
        m_tree->viewport()->update();
    else if (view == IndicatorView::MicQueue)
        m_micQueue->viewport()->update();
    else
        m_onAir->update();
}

void MainWindow::repaintAll()
{
    m_tree->viewport()->update();
    m_micQueue->viewport()->update();
    m_onAir->update();
}

MainWindow::~MainWindow()
{
    // Runs while the child widgets still exist, so the service lets go of the window before they
    // are torn down.
    m_session.kit().channelService().setWindow(nullptr);
}

void MainWindow::buildMenus()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    QAction* close = file->addAction(QStringLiteral("&Close Window"), this, &QWidget::close);
    close->setObjectName(QStringLiteral("closeWindowAction"));
    close->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
    // Unlike Close Window, this closes nothing itself; it just passes the wish on through
    // quitRequested.
    QAction* quit = file->addAction(QStringLiteral("&Quit"), this, &MainWindow::quitRequested);
    quit->setObjectName(QStringLiteral("quitAction"));
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    // The card windows are the component's: the keys belong to this window alone.
    close->setShortcutContext(Qt::WindowShortcut);
    quit->setShortcutContext(Qt::WindowShortcut);
    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->addAction(QStringLiteral("&About glimmerix sandbox"), this,
                    [this] { aboutbox::show(this, m_session.kit().library(), m_session.componentPath()); })
        ->setObjectName(QStringLiteral("aboutAction"));
}

QWidget* MainWindow::buildChannelSide()
{
    m_treeModel = new ChannelTreeModel(SampleChannel::subChannels(), m_session.users(), this);
    // The model asks for the description through this callback, so it needs no knowledge of the
    // painter. The callback captures the window, which also owns the model.
    m_treeModel->setBadgeDescription(
        [this](UID_T uid) { return m_session.kit().painter().describeRow(IndicatorView::UserList, uid); });
    m_tree = new QTreeView(this);
    m_tree->setObjectName(QStringLiteral("channelTree"));
    m_tree->setModel(m_treeModel);
    m_tree->setHeaderHidden(true);
    // Qt measures one row and applies its height to the rest, so rows must not differ in height.
    m_tree->setUniformRowHeights(true);
    // Without tracking, Qt delivers mouse moves only while a button is held, and plain hovering
    // over a badge would go unnoticed.
    m_tree->setMouseTracking(true);
    // The view does not take ownership of a delegate; the tree as parent is what deletes it.
    m_tree->setItemDelegate(
        new BadgeRowDelegate(m_session.kit().painter(), IndicatorView::UserList, ChannelTreeModel::UidRole, m_tree));
    m_tree->expandAll();
    return m_tree;
}

QWidget* MainWindow::buildStage()
{
    auto* stage = new QWidget(this);
    m_onAir = new OnAirStrip(m_session, stage);
    m_micQueueModel = new MicQueueModel(m_session, this);
    m_micQueue = new QListView(stage);
    m_micQueue->setObjectName(QStringLiteral("micQueue"));
    m_micQueue->setModel(m_micQueueModel);
    m_micQueue->setUniformItemSizes(true);
    m_micQueue->setMouseTracking(true);
    m_micQueue->setItemDelegate(
        new BadgeRowDelegate(m_session.kit().painter(), IndicatorView::MicQueue, MicQueueModel::UidRole, m_micQueue));
    auto* layout = new QVBoxLayout(stage);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_onAir);
    layout->addWidget(new QLabel(QStringLiteral("Mic queue"), stage));
    // The stretch of 1 gives the queue the height that the strip and the label leave over.
    layout->addWidget(m_micQueue, 1);
    return stage;
}

void MainWindow::placeLoggedInUser()
{
    m_treeModel->placeHost({m_session.loggedInUser(), m_session.subChannel(), m_session.isInChannel()});
    // Expanding covers just the rows present at the time of the call, so it is repeated after the
    // model has placed the host.
    m_tree->expandAll();
    // The sub-channel the host is in comes into view, with the own row below its name.
    const QModelIndex here = m_treeModel->hostBranch();
    if (here.isValid())
        m_tree->scrollTo(here, QAbstractItemView::PositionAtTop);
}
