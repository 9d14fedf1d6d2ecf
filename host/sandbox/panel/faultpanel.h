#pragma once

#include "glimmerixbackend/faultswitches.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QSpinBox;
class SandboxBackend;

// The embedded backend's switches: whether it serves at all, and per request kind
// a fault (drop, error, malformed, truncated) and a delay. An external backend is
// shown but not switchable.
class FaultPanel : public QWidget
{
    Q_OBJECT
public:
    explicit FaultPanel(SandboxBackend& backend, QWidget* parent = nullptr);

    // Sets one kind's switch as the widgets would.
    void setFault(glimmerix::backend::RequestKind kind, glimmerix::backend::FaultAction action, int delayMs);

private:
    struct Row
    {
        glimmerix::backend::RequestKind kind;
        QComboBox* action = nullptr;
        QSpinBox* delay = nullptr;
    };
    void showSwitches();
    void apply(const Row& row);

    SandboxBackend& m_backend;
    QCheckBox* m_serving;
    QList<Row> m_rows;
};
