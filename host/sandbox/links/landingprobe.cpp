/*
 * Fetches an address and reports where it ended. follow() sends the request and gathers the start
 * of the answer in a buffer that the handlers of this one request share. A redirect to another
 * scheme, a full buffer or the end of the reply leads to finish(), which builds the Landing and
 * calls done. The network manager doubles as the running flag: shutdown() resets it, and follow()
 * does nothing from then on.
 */
#include "landingprobe.h"

#include "common/visibletext.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSslConfiguration>
#include <QTextDocumentFragment>

namespace {

// In characters, applied after the title has been made visible, so the marks count too.
constexpr int kTitleLength = 200;

} // namespace

LandingProbe::LandingProbe(const QSslCertificate& trusted, QObject* parent)
    : QObject(parent)
    , m_trusted(trusted)
    , m_manager(std::make_unique<QNetworkAccessManager>())
{
}

LandingProbe::~LandingProbe()
{
    shutdown();
}

QString LandingProbe::pageTitle(const QByteArray& body)
{
    // The lazy group stops at the first closing tag, and the dot also matches line breaks, so a
    // title may span several lines.
    static const QRegularExpression title(QStringLiteral("<title[^>]*>(.*?)</title>"),
                                          QRegularExpression::CaseInsensitiveOption
                                              | QRegularExpression::DotMatchesEverythingOption);
    const QString text = QString::fromUtf8(body);
    const QRegularExpressionMatch match = title.match(text);
    // Entities as a browser shows them; the page's markup never reaches a view.
    const QString shown = match.hasMatch() ? QTextDocumentFragment::fromHtml(match.captured(1)).toPlainText()
                                           : text.section(QLatin1Char('\n'), 0, 0);
    return visibleText(shown.trimmed()).left(kTitleLength);
}

void LandingProbe::follow(const QString& url, Done done)
{
    // After shutdown() the request is dropped and done is not called.
    if (!m_manager)
        return;
    QNetworkRequest request{QUrl(url)};
    // Each redirect waits for redirectAllowed(), so the handler below decides; a policy that
    // refuses less secure targets would stop at a step from https to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(kMaxRedirects);
    request.setTransferTimeout(kTimeoutMs);
    if (!m_trusted.isNull()) {
        // Built on the default configuration, so the system's authorities stay trusted and this
        // certificate is added for this request.
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.addCaCertificate(m_trusted);
        request.setSslConfiguration(tls);
    }
    QNetworkReply* reply = m_manager->get(request);
    auto body = std::make_shared<QByteArray>();
    connect(reply, &QNetworkReply::redirected, this, [this, reply, body, done](const QUrl& target) {
        const QString scheme = target.scheme();
        if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
            Q_EMIT reply->redirectAllowed();
        else
            finish(reply, body, done); // where a browser would not go either: it ends at the redirect
    });
    connect(reply, &QNetworkReply::readyRead, this, [this, reply, body, done] {
        // Reads no more than still fits: with 60 KiB held, at most 4 KiB of the 64 are taken.
        body->append(reply->read(kReadBytes - body->size()));
        if (body->size() < kReadBytes)
            return;
        // Enough of it: the rest of a large answer is not waited for.
        finish(reply, body, done);
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, body, done] {
        // Takes what arrived with the end of a short answer; a full buffer has already gone
        // through finish(), which cuts this connection.
        body->append(reply->read(kReadBytes - body->size()));
        finish(reply, body, done);
    });
}

void LandingProbe::finish(QNetworkReply* reply, const std::shared_ptr<QByteArray>& body, const Done& done)
{
    // Must come before abort(), which emits finished itself and would lead here again, calling
    // done twice.
    reply->disconnect(this);
    Landing landing;
    landing.address = reply->url().toString();
    landing.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    landing.title = pageTitle(*body);
    // The status attribute is missing without an HTTP answer and reads as 0. A 404 is an answer,
    // so it leaves the error empty.
    if (landing.status == 0)
        landing.error = reply->errorString();
    reply->abort();
    reply->deleteLater();
    done(landing);
}

void LandingProbe::shutdown()
{
    if (!m_manager)
        return;
    const QList<QNetworkReply*> replies = m_manager->findChildren<QNetworkReply*>();
    for (QNetworkReply* reply : replies) {
        // Disconnected before the abort, so that no done runs during shutdown.
        reply->disconnect(this);
        reply->abort();
    }
    m_manager.reset();
}
