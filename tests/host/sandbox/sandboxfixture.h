#pragma once

// The sandbox as its tests drive it: a session on the embedded backend with the
// component library, its window offscreen, and what the wire pane recorded.

#include "session/sandboxsession.h"
#include "window/mainwindow.h"

#include <QAbstractItemView>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

class KivFrameWindow;

namespace sandboxfixture {

// The sample channel's data, as the sandbox loads it.
glimmerix::backend::BackendData sampleData();

struct Sandbox
{
    QTemporaryDir cache;
    std::unique_ptr<SandboxSession> session;
    std::unique_ptr<MainWindow> window;

    // printLinks false: the pages go to the browser the sandbox finds (the tests that
    // want it set GLIMMERIX_CHROMIUM to a stand-in).
    explicit Sandbox(bool printLinks = true);
    ~Sandbox();

    // Loads the component, sets the mic queue and enters the channel; true once both
    // service connections are ready.
    bool enter();
    int readyConnections() const;
    // The wire pane's entries of one kind ("out", "in", "http", ...) so far, as "where what".
    QStringList wire(const QString& kind) const;
    // The middle of a handler's badge in a row of a view, in the view's viewport.
    QPoint badgeCentre(QAbstractItemView& view, const QModelIndex& index, IndicatorView kind, UID_T uid,
                       const QString& handlerClass) const;
    // How much of what the handlers paint for the row now the screen shows at the
    // row's badges (0 to 1): what a person sees, without anything repainting it first.
    double screenShowsRow(QAbstractItemView& view, const QModelIndex& index, IndicatorView kind, UID_T uid) const;
    // Rests on the user's badge until the card opens, clicks the card's widget and
    // answers the address the component opened then; empty when a step failed (a
    // warning says which). A page through the logged-in jump waits for the ticket.
    QString openFromCard(UID_T uid, const QString& badge, const QString& widget);
    // The open card, null when none is.
    static KivFrameWindow* openCard();
};

} // namespace sandboxfixture
