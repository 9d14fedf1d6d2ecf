/*
 * Shows the embedded backend's switches as a grid and keeps the grid and the backend in step both
 * ways. A change in a widget goes through apply to SandboxBackend::setFault. A change made
 * elsewhere returns by faultsChanged to showSwitches, which sets the widgets with their signals
 * blocked so that apply does not run again. Both start from the simulator's current setting and do
 * nothing when the backend has no simulator.
 */
#include "faultpanel.h"

#include "common/faulttext.h"
#include "session/sandboxbackend.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QSpinBox>

#include <algorithm>

using glimmerix::backend::FaultAction;
using glimmerix::backend::FaultSetting;
using glimmerix::backend::FaultSwitches;
using glimmerix::backend::RequestKind;

namespace {

// Ten minutes. The spin box clamps to it, so a delay of 700000 given to setFault ends as 600000.
constexpr int kMaxDelayMs = 600000;

} // namespace

FaultPanel::FaultPanel(SandboxBackend& backend, QWidget* parent)
    : QWidget(parent)
    , m_backend(backend)
    , m_serving(new QCheckBox(QStringLiteral("serving"), this))
{
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    m_serving->setObjectName(QStringLiteral("backendServing"));
    m_serving->setChecked(backend.isEmbedded() && backend.isRunning());
    m_serving->setEnabled(backend.isEmbedded());
    grid->addWidget(m_serving, 0, 0, 1, 3);
    connect(m_serving, &QCheckBox::toggled, this, [this](bool on) {
        QString error;
        // When the backend cannot start or stop, the box goes back to the real state. Without the
        // blocker that correction would count as another toggle and call setRunning again.
        if (!m_backend.setRunning(on, &error)) {
            QMessageBox::warning(this, QStringLiteral("Backend"), error);
            const QSignalBlocker block(m_serving);
            m_serving->setChecked(m_backend.isRunning());
        }
    });
    connect(&backend, &SandboxBackend::runningChanged, m_serving, [this](bool running) {
        // This state came from the backend and must not be sent back to it as a user's toggle.
        const QSignalBlocker block(m_serving);
        m_serving->setChecked(running);
    });

    const RequestKind kinds[] = {RequestKind::Singer,    RequestKind::Noble, RequestKind::Activity,
                                 RequestKind::Subscribe, RequestKind::Level, RequestKind::Picture};
    // Grid row 0 holds the serving box, so the kinds start at row 1.
    int line = 1;
    for (RequestKind kind : kinds) {
        Row row{kind};
        row.action = new QComboBox(this);
        // Each item carries its action's number as data. The choices are asked for per kind, so an
        // item's position says nothing reliable about its action; the lookups below go by this
        // number.
        for (FaultAction action : faultActionsFor(kind))
            row.action->addItem(faultActionText(action), static_cast<int>(action));
        row.action->setObjectName(QStringLiteral("fault_%1").arg(FaultSwitches::kindName(kind)));
        row.delay = new QSpinBox(this);
        row.delay->setRange(0, kMaxDelayMs);
        row.delay->setSingleStep(250);
        row.delay->setSuffix(QStringLiteral(" ms"));
        row.delay->setObjectName(QStringLiteral("delay_%1").arg(FaultSwitches::kindName(kind)));
        const bool switchable = backend.isEmbedded();
        row.action->setEnabled(switchable);
        row.delay->setEnabled(switchable);
        grid->addWidget(new QLabel(FaultSwitches::kindName(kind), this), line, 0);
        grid->addWidget(row.action, line, 1);
        grid->addWidget(row.delay, line, 2);
        m_rows.append(row);
        ++line;
    }
    // The switches as the command line left them and as they change; every change of a
    // widget goes to the backend.
    showSwitches();
    connect(&backend, &SandboxBackend::faultsChanged, this, &FaultPanel::showSwitches);
    for (const Row& row : std::as_const(m_rows)) {
        // The row is captured by value: a kind and two widget pointers, so the copy still reaches
        // the same widgets.
        connect(row.action, &QComboBox::currentIndexChanged, this, [this, row] { apply(row); });
        connect(row.delay, &QSpinBox::valueChanged, this, [this, row] { apply(row); });
    }
    if (!backend.isEmbedded())
        grid->addWidget(new QLabel(QStringLiteral("faults need the embedded backend"), this), line, 0, 1, 3);
}

void FaultPanel::showSwitches()
{
    glimmerix::backend::BackendSimulator* simulator = m_backend.simulator();
    if (!simulator)
        return;
    for (const Row& row : std::as_const(m_rows)) {
        const FaultSetting setting = simulator->faults().setting(row.kind);
        // Both widgets are silenced before either is set. Otherwise, going from no delay to an
        // error with 250 ms, the new action alone would trigger apply and write the old delay of 0
        // back to the backend.
        const QSignalBlocker quietAction(row.action);
        const QSignalBlocker quietDelay(row.delay);
        // findData gives -1 for an action this kind does not offer; the first entry is then shown
        // instead of an empty box.
        row.action->setCurrentIndex(std::max(0, row.action->findData(static_cast<int>(setting.action))));
        row.delay->setValue(setting.delayMs);
    }
}

void FaultPanel::apply(const Row& row)
{
    glimmerix::backend::BackendSimulator* simulator = m_backend.simulator();
    if (!simulator)
        return;
    // What the widgets do not show (an error answer's code) stays as it was.
    FaultSetting setting = simulator->faults().setting(row.kind);
    setting.action = static_cast<FaultAction>(row.action->currentData().toInt());
    setting.delayMs = row.delay->value();
    m_backend.setFault(row.kind, setting);
}

void FaultPanel::setFault(RequestKind kind, FaultAction action, int delayMs)
{
    for (const Row& row : std::as_const(m_rows)) {
        if (row.kind != kind)
            continue;
        // Signals stay on here, so each widget that really changes runs apply. A new action and a
        // new delay reach the backend as two settings, the first still with the old delay; a value
        // equal to the shown one sends nothing.
        row.action->setCurrentIndex(row.action->findData(static_cast<int>(action)));
        row.delay->setValue(delayMs);
    }
}
