/*
 * Decides whether a login jump redirects to the address given in the query. The checks run in
 * order, and the first that fails supplies the refusal text: ticket present, target present, valid
 * address, http or https, allowed host.
 */
#include "loginjump.h"

#include "glimmerixbackend/backenddata.h"

#include <QUrl>
#include <QUrlQuery>

namespace glimmerix::backend {

namespace {

JumpDecision refuse(const QString& why)
{
    JumpDecision decision;
    decision.refusal = why;
    return decision;
}

} // namespace

JumpDecision LoginJump::decide(const QUrlQuery& query, const BackendData& data)
{
    if (query.queryItemValue(QStringLiteral("ticket"), QUrl::FullyDecoded).isEmpty())
        return refuse(QStringLiteral("login jump refused: no ticket"));
    const QString target = query.queryItemValue(QStringLiteral("busiUrl"), QUrl::FullyDecoded);
    if (target.isEmpty())
        return refuse(QStringLiteral("login jump refused: no busiUrl"));

    // Strict mode rejects a malformed address instead of repairing it.
    const QUrl url(target, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid())
        return refuse(QStringLiteral("login jump refused: busiUrl is not a valid address"));
    // A relative target such as "/home" is a valid QUrl with an empty scheme, so it is refused
    // here.
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return refuse(QStringLiteral("login jump refused: busiUrl must be an http or https address"));
    if (!data.isAllowedJumpHost(url.host()))
        return refuse(QStringLiteral("login jump refused: host \"%1\" is not allowed").arg(url.host()));

    JumpDecision decision;
    decision.redirect = true;
    // The encoded form is plain ASCII, as a Location header needs.
    decision.location = url.toEncoded();
    return decision;
}

} // namespace glimmerix::backend
