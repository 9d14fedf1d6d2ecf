#pragma once

#include <QByteArray>
#include <QString>

class QUrlQuery;

namespace glimmerix::backend {

class BackendData;

// The login jump's decision: redirect to "busiUrl" only with a ticket and an
// http or https address on an allowed host, so the jump cannot be used to send
// a logged-in user anywhere else.
struct JumpDecision
{
    bool redirect = false;
    QByteArray location; // when redirecting
    QString refusal;     // why not, otherwise
};

class LoginJump
{
public:
    static JumpDecision decide(const QUrlQuery& query, const BackendData& data);
};

} // namespace glimmerix::backend
