#pragma once

#include "hostkit/indicatorregistry.h"

#include <QMainWindow>

class ChannelTreeModel;
class ConnectionStatus;
class HostPanel;
class LinksPane;
class LogPane;
class MicQueueModel;
class OnAirStrip;
class QListView;
class QTreeView;
class SandboxSession;
class WirePane;

// The host client's window: a menu bar (close, quit, about), the channel tree, the
// on-air card and the mic queue with the component's badges, the host panel, the
// log, wire and links panes, and the connection states in the status bar. It is the
// channel window the component's cards belong to.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit MainWindow(SandboxSession& session, QWidget* parent = nullptr);
    ~MainWindow() override;

    QTreeView& channelTree() { return *m_tree; }
    ChannelTreeModel& channelModel() { return *m_treeModel; }
    QListView& micQueueView() { return *m_micQueue; }
    MicQueueModel& micQueueModel() { return *m_micQueueModel; }
    OnAirStrip& onAirStrip() { return *m_onAir; }
    HostPanel& hostPanel() { return *m_panel; }
    LogPane& logPane() { return *m_log; }
    WirePane& wirePane() { return *m_wire; }
    LinksPane& linksPane() { return *m_links; }
    ConnectionStatus& connectionStatus() { return *m_status; }

Q_SIGNALS:
    // File → Quit (Ctrl+Q): the program is to end.
    void quitRequested();

private:
    // The channel side, the stage and the host panel, side by side.
    QWidget* buildTop();
    // The log, wire and links panes.
    QWidget* buildPanes();
    void buildMenus();
    QWidget* buildChannelSide();
    QWidget* buildStage();
    // The handlers' repaint requests and the session's changes reach the rows.
    void watchRepaints();
    void repaintView(IndicatorView view);
    void repaintAll();
    void placeLoggedInUser();

    SandboxSession& m_session;
    QTreeView* m_tree = nullptr;
    ChannelTreeModel* m_treeModel = nullptr;
    QListView* m_micQueue = nullptr;
    MicQueueModel* m_micQueueModel = nullptr;
    OnAirStrip* m_onAir = nullptr;
    HostPanel* m_panel = nullptr;
    LogPane* m_log = nullptr;
    WirePane* m_wire = nullptr;
    LinksPane* m_links = nullptr;
    ConnectionStatus* m_status = nullptr;
};
