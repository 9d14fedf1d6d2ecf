#pragma once

#include "glimmerixbackend/faultswitches.h"

#include <QLoggingCategory>
#include <QString>

#include <optional>
#include <string>

Q_DECLARE_LOGGING_CATEGORY(lcBackendWire)

namespace sox {
struct tagResCardLightInfo;
struct tagResNobleInfo;
} // namespace sox

namespace glimmerix::backend {

struct SimulatorContext;
struct UserRecord;

// One client connection's state as far as answering goes.
struct WireSession
{
    quint32 appId = 0;
    quint32 zippableAnswers = 0; // counts the answers that may be compressed
    QString peer;
};

struct WireAnswer
{
    RequestKind kind = RequestKind::Singer;
    int delayMs = 0;
    std::string envelope; // the packed PServicePacket, faults applied
    bool hangUp = false;  // half the frame goes out, then the connection is closed
    int trickleMs = 0;    // when set, the frame goes out one byte every trickleMs
};

// Reads a request envelope and builds its answer from the data, through the
// catalogue's answer-direction writers.
class WireService
{
public:
    static constexpr quint32 kCardAppId = 15004;
    static constexpr quint32 kEntAppId = 15012;

    explicit WireService(SimulatorContext& context);

    static bool isServedAppId(quint32 appId);
    // No answer for what is ignored, malformed or dropped.
    std::optional<WireAnswer> answer(WireSession& session, const std::string& frame);

private:
    std::optional<WireAnswer> singerAnswer(const std::string& body);
    std::optional<WireAnswer> nobleAnswer(const std::string& body);
    std::optional<WireAnswer> activityAnswer(WireSession& session, const std::string& body);
    std::optional<WireAnswer> subscribeAnswer(WireSession& session, const std::string& body);

    void fillSinger(const UserRecord& user, sox::tagResCardLightInfo* info) const;
    void fillNoble(const UserRecord& user, sox::tagResNobleInfo* info) const;
    bool nextAnswerZipped(WireSession& session) const;
    // Applies the kind's delay and truncation; nullopt for a dropped answer.
    std::optional<WireAnswer> deliver(RequestKind kind, std::string envelope) const;

    SimulatorContext& m_context;
};

} // namespace glimmerix::backend
