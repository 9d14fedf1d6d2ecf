#pragma once

#include "glimmerixbackend/faultswitches.h"

#include <QList>
#include <QString>

// How the sandbox names the backend's fault actions, in the fault panel's lists and in
// the status bar alike: "answers", "drops", "error answer", "hangs up", ...
QString faultActionText(glimmerix::backend::FaultAction action);
// The actions a request kind can be given, "answers" (none) first.
QList<glimmerix::backend::FaultAction> faultActionsFor(glimmerix::backend::RequestKind kind);
