#pragma once

#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QString>

#include <functional>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;

// Follows an address the way a browser navigates (redirects to http and https
// addresses included, in either direction, as the logged-in jump's to the mobile site's
// http pages) and reports where it ended: the final address, its HTTP status and the
// page's title, or the first line of an answer that is no page. The sandbox
// checks with it where a logged-in jump lands, whether or not a browser shows it.
// Only the start of an answer is read. It owns a network manager (and so its
// thread): shutdown() ends it before the application object goes.
class LandingProbe : public QObject
{
    Q_OBJECT
public:
    static constexpr int kMaxRedirects = 10;
    static constexpr qint64 kReadBytes = 64 * 1024;
    static constexpr int kTimeoutMs = 15000;

    struct Landing
    {
        QString address; // where it ended, after the redirects
        int status = 0;  // 0: no HTTP answer
        QString title;   // the page's title, else the answer's first line
        QString error;   // why it ended without an answer, empty otherwise
    };
    using Done = std::function<void(const Landing&)>;

    // trusted: a certificate (the embedded simulator's, self-signed) to trust besides
    // the system's authorities; may be null.
    explicit LandingProbe(const QSslCertificate& trusted, QObject* parent = nullptr);
    ~LandingProbe() override;

    void follow(const QString& url, Done done);
    // Aborts what is still on its way (its callbacks are not called) and ends the manager.
    void shutdown();

    // The title of a page, else the first line of the text; as one line of visible text.
    static QString pageTitle(const QByteArray& body);

private:
    void finish(QNetworkReply* reply, const std::shared_ptr<QByteArray>& body, const Done& done);

    QSslCertificate m_trusted;
    std::unique_ptr<QNetworkAccessManager> m_manager;
};
