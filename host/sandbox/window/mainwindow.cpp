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

    auto* top = new QSplitter(Qt::Horizontal, this);
    top->addWidget(buildChannelSide());
    top->addWidget(buildStage());
    m_panel = new HostPanel(session, this);
    auto* panelScroll = new QScrollArea(this);
    panelScroll->setWidget(m_panel);
    panelScroll->setWidgetResizable(true);
    top->addWidget(panelScroll);
    top->setStretchFactor(0, 3);
    top->setStretchFactor(1, 2);
    top->setStretchFactor(2, 2);

    auto* panes = new QTabWidget(this);
    panes->setObjectName(QStringLiteral("panes"));
    m_log = new LogPane(session.signalsOfKit(), panes);
    m_wire = new WirePane(session.signalsOfKit(), panes);
    m_links = new LinksPane(session.links(), panes);
    panes->addTab(m_log, QStringLiteral("Log"));
    panes->addTab(m_wire, QStringLiteral("Wire"));
    panes->addTab(m_links, QStringLiteral("Links"));
    // A page that no browser shows is shown here.
    connect(&session.links(), &LinkDesk::notShown, panes, [panes, this] { panes->setCurrentWidget(m_links); });

    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(top);
    split->addWidget(panes);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    setCentralWidget(split);

    buildMenus();
    m_status = new ConnectionStatus(session, this);
    statusBar()->addWidget(m_status, 1);

    // Repaint requests of the handlers reach the rows; a repaint of the whole
    // viewport paints only the visible rows.
    connect(&session.signalsOfKit(), &KitSignals::repaintRequested, this, [this](IndicatorView view) {
        if (view == IndicatorView::UserList)
            m_tree->viewport()->update();
        else if (view == IndicatorView::MicQueue)
            m_micQueue->viewport()->update();
        else
            m_onAir->update();
    });
    const auto repaintAll = [this] {
        m_tree->viewport()->update();
        m_micQueue->viewport()->update();
        m_onAir->update();
    };
    connect(&session, &SandboxSession::channelChanged, this, [this, repaintAll] {
        placeLoggedInUser();
        repaintAll();
    });
    connect(&session, &SandboxSession::loggedInUserChanged, this, &MainWindow::placeLoggedInUser);
    connect(&session, &SandboxSession::loadedChanged, this, repaintAll);
    connect(&session, &SandboxSession::videoTogetherChanged, this, repaintAll);
    placeLoggedInUser();

    session.kit().channelService().setWindow(this);
}

MainWindow::~MainWindow()
{
    m_session.kit().channelService().setWindow(nullptr);
}

void MainWindow::buildMenus()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    QAction* close = file->addAction(QStringLiteral("&Close Window"), this, &QWidget::close);
    close->setObjectName(QStringLiteral("closeWindowAction"));
    close->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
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
    m_treeModel->setBadgeDescription(
        [this](UID_T uid) { return m_session.kit().painter().describeRow(IndicatorView::UserList, uid); });
    m_tree = new QTreeView(this);
    m_tree->setObjectName(QStringLiteral("channelTree"));
    m_tree->setModel(m_treeModel);
    m_tree->setHeaderHidden(true);
    m_tree->setUniformRowHeights(true);
    m_tree->setMouseTracking(true);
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
    layout->addWidget(m_micQueue, 1);
    return stage;
}

void MainWindow::placeLoggedInUser()
{
    m_treeModel->placeHost({m_session.loggedInUser(), m_session.subChannel(), m_session.isInChannel()});
    m_tree->expandAll();
    // The sub-channel the host is in comes into view, with the own row below its name.
    const QModelIndex here = m_treeModel->hostBranch();
    if (here.isValid())
        m_tree->scrollTo(here, QAbstractItemView::PositionAtTop);
}
