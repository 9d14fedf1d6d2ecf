/*
 * Maps fault actions to display words and lists the actions that suit a request kind. Both
 * functions are stateless, so lists and status texts built from them use the same words.
 */
#include "faulttext.h"

using glimmerix::backend::FaultAction;
using glimmerix::backend::FaultSwitches;
using glimmerix::backend::RequestKind;

QString faultActionText(FaultAction action)
{
    switch (action) {
    case FaultAction::None:
        return QStringLiteral("answers");
    case FaultAction::Drop:
        return QStringLiteral("drops");
    case FaultAction::Error:
        return QStringLiteral("error answer");
    case FaultAction::Malformed:
        return QStringLiteral("malformed");
    case FaultAction::Truncated:
        return QStringLiteral("truncated");
    case FaultAction::Hangup:
        return QStringLiteral("hangs up");
    case FaultAction::Trickle:
        return QStringLiteral("trickles (1 byte/s)");
    case FaultAction::Redirect:
        return QStringLiteral("redirect loop");
    case FaultAction::Empty:
        return QStringLiteral("empty");
    }
    // Reached only by a value outside the listed cases. Without a default label, compilers can
    // warn when a new action lacks its text.
    return QString();
}

QList<FaultAction> faultActionsFor(RequestKind kind)
{
    QList<FaultAction> actions{FaultAction::None,      FaultAction::Drop,   FaultAction::Error,  FaultAction::Malformed,
                               FaultAction::Truncated, FaultAction::Hangup, FaultAction::Trickle};
    // HTTP kinds get nine actions, the others the first seven; the two extras go last, so shared
    // positions stay the same.
    if (FaultSwitches::isHttpKind(kind))
        actions << FaultAction::Redirect << FaultAction::Empty;
    return actions;
}
