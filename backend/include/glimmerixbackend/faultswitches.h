#pragma once

#include <QString>

#include <array>
#include <optional>

namespace glimmerix::backend {

// The request kinds a fault can be set for.
enum class RequestKind { Singer, Noble, Activity, Subscribe, Level, Picture };
constexpr int kRequestKindCount = 6;

enum class FaultAction {
    None,
    Drop,      // no answer at all (HTTP: the connection is closed)
    Error,     // a well-formed error answer
    Malformed, // bytes that do not decode (wire: a zlib stream that does not inflate)
    Truncated, // the answer cut in half (wire: inside an intact frame)
    Hangup,    // the connection closed inside the answer
    Trickle,   // the answer goes out one byte at a time
    Redirect,  // HTTP only: a redirect to the same address, a loop
    Empty,     // HTTP only: a success with an empty body
};

struct FaultSetting
{
    int delayMs = 0; // the answer, faulty or not, leaves this much later
    FaultAction action = FaultAction::None;
    quint32 errorCode = 1; // the result code of an Error answer (HTTP status for pictures)
    int trickleMs = 1000;  // the pause between two bytes of a Trickle answer

    bool isActive() const { return delayMs > 0 || action != FaultAction::None; }
};

// Per request kind, what goes wrong. Set from the command line
// ("--fault singer=delay:500") or by the scenario runner through set().
class FaultSwitches
{
public:
    FaultSetting setting(RequestKind kind) const { return m_settings[index(kind)]; }
    void set(RequestKind kind, const FaultSetting& setting) { m_settings[index(kind)] = setting; }
    void clearAll() { m_settings = {}; }

    // "kind=mode[:arg]" with kind one of singer, noble, activity, subscribe,
    // level, picture or all, and mode one of none, delay:MS, drop, error[:CODE],
    // malformed, truncated, hangup, trickle[:MS], and for level and picture also
    // redirect and empty. A delay combines with the other modes; "none" clears
    // both. False with a message for anything else.
    bool apply(const QString& spec, QString* error);

    static std::optional<RequestKind> kindFromName(const QString& name);
    static QString kindName(RequestKind kind);
    static bool isHttpKind(RequestKind kind) { return kind == RequestKind::Level || kind == RequestKind::Picture; }

private:
    static int index(RequestKind kind) { return static_cast<int>(kind); }
    // Sets action (with its argument) on the kinds first..last; a message when it fails.
    QString applyAction(int first, int last, const QString& mode, const QString& arg);

    std::array<FaultSetting, kRequestKindCount> m_settings{};
};

} // namespace glimmerix::backend
