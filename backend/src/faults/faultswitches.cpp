/*
 * Reads fault specs of the form kind=mode[:arg] and stores them as one setting per request kind.
 * The apply method splits the text and turns the kind into an index range, then handles none and
 * delay itself and hands other modes to applyAction. Every check comes before the first write, so
 * a refused spec leaves the settings as they were. Delay and action are separate fields:
 * "level=delay:200" followed by "level=error:5" leaves both in force.
 */
#include "glimmerixbackend/faultswitches.h"

#include <QHash>
#include <QStringList>

namespace glimmerix::backend {

namespace {

// A name's position here is cast to and from RequestKind, so the order must follow the enum's
// values.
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

    // The range is inclusive: "all" runs from 0 to the last kind, a single kind has first equal to
    // last.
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
    // An empty argument also fails to convert and leaves number at 0, so ok counts only when there
    // is text. "delay:" is therefore treated like "delay".
    const uint number = arg.toUInt(&ok);
    if (!arg.isEmpty() && !ok)
        return fail(QStringLiteral("\"%1\" is not an unsigned number").arg(arg));

    if (mode == QLatin1String("none")) {
        if (!arg.isEmpty())
            return fail(QStringLiteral("none takes no argument"));
        // Resets the whole setting, including a delay set earlier.
        for (int i = first; i <= last; ++i)
            m_settings[i] = FaultSetting();
        return true;
    }
    if (mode == QLatin1String("delay")) {
        if (arg.isEmpty() || number > 600000)
            return fail(QStringLiteral("delay needs milliseconds, at most 600000"));
        // Touches only the delay, so an action already chosen stays.
        for (int i = first; i <= last; ++i)
            m_settings[i].delayMs = static_cast<int>(number);
        return true;
    }
    const QString message = applyAction(first, last, mode, arg);
    return message.isEmpty() ? true : fail(message);
}

// Returns an empty string on success, otherwise the message for the caller to wrap. Expects arg to
// be empty or a valid unsigned number, which apply has checked.
QString FaultSwitches::applyAction(int first, int last, const QString& mode, const QString& arg)
{
    static const QHash<QString, FaultAction> actions = {
        {QStringLiteral("drop"), FaultAction::Drop},           {QStringLiteral("error"), FaultAction::Error},
        {QStringLiteral("malformed"), FaultAction::Malformed}, {QStringLiteral("truncated"), FaultAction::Truncated},
        {QStringLiteral("hangup"), FaultAction::Hangup},       {QStringLiteral("trickle"), FaultAction::Trickle},
        {QStringLiteral("redirect"), FaultAction::Redirect},   {QStringLiteral("empty"), FaultAction::Empty},
    };
    const auto found = actions.constFind(mode);
    if (found == actions.constEnd())
        return QStringLiteral("unknown mode \"%1\" (none, delay:MS, drop, error[:CODE], malformed, truncated, "
                              "hangup, trickle[:MS], redirect, empty)")
            .arg(mode);
    const FaultAction action = found.value();
    const uint number = arg.toUInt();
    const bool takesArgument = action == FaultAction::Error || action == FaultAction::Trickle;
    if (!takesArgument && !arg.isEmpty())
        return QStringLiteral("%1 takes no argument").arg(mode);
    // Only a written 0 is refused; a bare "error" gets code 1 below.
    if (action == FaultAction::Error && !arg.isEmpty() && number == 0)
        return QStringLiteral("an error code of 0 would be success");
    if (action == FaultAction::Trickle && !arg.isEmpty() && (number == 0 || number > 60000))
        return QStringLiteral("trickle takes milliseconds between bytes, 1 to 60000");
    if (action == FaultAction::Redirect || action == FaultAction::Empty) {
        // The whole range is checked before anything is stored, so one kind that is not HTTP
        // refuses "all=redirect" entirely.
        for (int i = first; i <= last; ++i) {
            if (!isHttpKind(static_cast<RequestKind>(i)))
                return QStringLiteral("%1 is an HTTP mode: level or picture only").arg(mode);
        }
    }

    // A delay already set stays: it combines with any action.
    for (int i = first; i <= last; ++i) {
        m_settings[i].action = action;
        // Parameters of an earlier action do not survive: "level=trickle:50" followed by
        // "level=error" leaves errorCode 1 and trickleMs back at 1000.
        m_settings[i].errorCode = action == FaultAction::Error && !arg.isEmpty() ? number : 1;
        m_settings[i].trickleMs = action == FaultAction::Trickle && !arg.isEmpty() ? static_cast<int>(number) : 1000;
    }
    return QString();
}

} // namespace glimmerix::backend
