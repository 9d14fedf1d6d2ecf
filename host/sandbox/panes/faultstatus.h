#pragma once

#include "common/elidedlabel.h"

class SandboxBackend;

// The status bar's warning that the embedded backend misbehaves on purpose: which
// request kinds have a fault switched on, how, and since when. Hidden while none is on.
class FaultStatus : public ElidedLabel
{
    Q_OBJECT
public:
    explicit FaultStatus(SandboxBackend& backend, QWidget* parent = nullptr);

private:
    void showFaults();

    SandboxBackend& m_backend;
};
