#include "glimmerixbackend/faultswitches.h"

#include <QStringList>

namespace glimmerix::backend {

namespace {

const char* const kKindNames[kRequestKindCount] = {"singer", "noble", "activity", "subscribe", "level", "picture"};

} // namespace

std::optional<RequestKind> FaultSwitches::kindFromName(const QString& name)
{
    for (int i = 0; i < kRequestKindCount; ++i) {
        if (name == QLatin1String(kKindNames[i]))
            return static_cast<RequestKind>(i);
    }
    return std::nullopt;
}

QString FaultSwitches::kindName(RequestKind kind)
{
    return QLatin1String(kKindNames[index(kind)]);
}

bool FaultSwitches::apply(const QString& spec, QString* error)
{
    auto fail = [&](const QString& message) {
        if (error)
            *error = QStringLiteral("fault \"%1\": %2").arg(spec, message);
        return false;
    };

    const int equals = spec.indexOf(QLatin1Char('='));
    if (equals <= 0)
        return fail(QStringLiteral("expected kind=mode[:arg]"));
    const QString kindText = spec.left(equals);
    const QString modeText = spec.mid(equals + 1);
    const int colon = modeText.indexOf(QLatin1Char(':'));
    const QString mode = colon < 0 ? modeText : modeText.left(colon);
    const QString arg = colon < 0 ? QString() : modeText.mid(colon + 1);

    int first = 0;
    int last = kRequestKindCount - 1;
    if (kindText != QLatin1String("all")) {
        const std::optional<RequestKind> kind = kindFromName(kindText);
        if (!kind)
            return fail(QStringLiteral("unknown kind \"%1\" (singer, noble, activity, subscribe, level, picture, all)")
                            .arg(kindText));
        first = last = index(*kind);
    }

    bool ok = true;
    const uint number = arg.toUInt(&ok);
    const bool hasNumber = !arg.isEmpty() && ok;
    if (!arg.isEmpty() && !ok)
        return fail(QStringLiteral("\"%1\" is not an unsigned number").arg(arg));

    if (mode == QLatin1String("none")) {
        if (!arg.isEmpty())
            return fail(QStringLiteral("none takes no argument"));
        for (int i = first; i <= last; ++i)
            m_settings[i] = FaultSetting();
        return true;
    }
    if (mode == QLatin1String("delay")) {
        if (!hasNumber || number > 600000)
            return fail(QStringLiteral("delay needs milliseconds, at most 600000"));
        for (int i = first; i <= last; ++i)
            m_settings[i].delayMs = static_cast<int>(number);
        return true;
    }

    FaultAction action = FaultAction::None;
    if (mode == QLatin1String("drop"))
        action = FaultAction::Drop;
    else if (mode == QLatin1String("error"))
        action = FaultAction::Error;
    else if (mode == QLatin1String("malformed"))
        action = FaultAction::Malformed;
    else if (mode == QLatin1String("truncated"))
        action = FaultAction::Truncated;
    else
        return fail(
            QStringLiteral("unknown mode \"%1\" (none, delay:MS, drop, error[:CODE], malformed, truncated)").arg(mode));
    if (action != FaultAction::Error && !arg.isEmpty())
        return fail(QStringLiteral("%1 takes no argument").arg(mode));
    if (action == FaultAction::Error && hasNumber && number == 0)
        return fail(QStringLiteral("an error code of 0 would be success"));

    // A delay already set stays: it combines with any action.
    for (int i = first; i <= last; ++i) {
        m_settings[i].action = action;
        m_settings[i].errorCode = hasNumber ? number : 1;
    }
    return true;
}

} // namespace glimmerix::backend
