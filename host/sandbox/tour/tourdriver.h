#pragma once

#include "pointerdriver.h"

#include "hostkit/indicatorregistry.h"

#include <QElapsedTimer>
#include <QImage>
#include <QList>
#include <QObject>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>

class KivFrameWindow;
class MainWindow;
class QAbstractItemView;
class QWidget;
class SandboxSession;

// The sandbox's scripted tour, with the real pointer on a real X display: enter the
// channel, rest on a singer badge, on a noble badge and on the own noble badge (each
// opens its card), click a live notice button in the mic queue, click a link on a
// card and see where it landed, leave the channel.
// Each stage ends with a screenshot of the whole screen in the folder, checked for
// what it must show; summary.txt lists per stage what the screenshot shows, the
// requests and answers that crossed meanwhile, and the checks.
class TourDriver : public QObject
{
    Q_OBJECT
public:
    TourDriver(SandboxSession& session, MainWindow& window, QString folder, QObject* parent = nullptr);
    ~TourDriver() override;

    void start();

Q_SIGNALS:
    void finished(bool passed);

private:
    using Next = std::function<void()>;
    using Action = std::function<void(Next)>;
    struct Stage
    {
        QString id;
        QString title;
        QString shows; // what a person sees in the screenshot
        QList<Action> actions;
        QStringList wire;   // what crossed during the stage
        QStringList checks; // "ok: ..." / "FAILED: ..."
        QString screenshot;
        bool done = false;
        bool failed = false;
    };

    static Stage makeStage(const QString& id, const QString& title, const QString& shows);
    void buildStages();
    // One function per stage.
    Stage enterStage();
    Stage cardStage(const QString& id, const QString& title, const QString& shows, UID_T uid, const QString& handler,
                    int kind, std::function<void()> extraChecks);
    Stage singerCardStage();
    Stage nobleCardStage();
    Stage ownNobleCardStage();
    Stage noticeStage();
    Stage cardLinkStage();
    Stage leaveStage();
    void runNext();
    void fail(const QString& why);
    void finish();
    void writeSummary();

    // Actions; each calls next when done, or fail().
    Action glideTo(std::function<QPoint()> target);
    Action click();
    Action rest(int ms);
    Action waitUntil(std::function<bool()> condition, int timeoutMs, QString what);
    Action screenshot(std::function<void(const QImage&)> checks);
    Action note(std::function<void()> doIt);

    // Where things are on the screen.
    QPoint centreOf(const QString& widgetName) const;
    QPoint centreOfTab(const QString& title) const;
    QRect rowOnScreen(QAbstractItemView& view, const QModelIndex& index) const;
    // The row of the user's badges in the view (the on-air card's badge row).
    QRect badgeRowOnScreen(IndicatorView view, UID_T uid) const;
    QPoint badgeOnScreen(IndicatorView view, UID_T uid, const QString& handlerClass) const;
    QPoint restingPlace() const;
    // The middle of a widget of the open card, null without it.
    QPoint cardWidgetOnScreen(const QString& name) const;
    // The Links pane's newest entry: "landed at" and "page", empty without one.
    QStringList newestLink() const;
    // Connection entries of the wire pane saying "closed" since the stage began.
    int closedConnections() const;

    // Checks on a screenshot; each adds a line to the stage.
    void check(bool ok, const QString& what);
    void checkBadgesDrawn(const QImage& shot, IndicatorView view, UID_T uid);
    void checkCard(const QImage& shot, UID_T uid, int kind);
    void checkCardWidget(const QString& name, bool visible, const QString& text = QString());
    KivFrameWindow* openCard() const;
    int stageWireStart() const;

    SandboxSession& m_session;
    MainWindow& m_window;
    QString m_folder;
    PointerDriver m_pointer;
    QList<Stage> m_stages;
    int m_stage = 0;
    int m_action = 0;
    int m_wireStart = 0;
    QPoint m_hoverPoint; // where the pointer rested for the last card
    QElapsedTimer m_clock;
    bool m_finished = false;
};
