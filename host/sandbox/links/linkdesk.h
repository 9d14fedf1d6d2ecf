#pragma once

#include "landingprobe.h"
#include "linkmodel.h"

#include <QObject>
#include <QSslCertificate>
#include <QString>

#include <memory>

class BrowserLauncher;
class KitSignals;
class QTemporaryDir;

// Where the pages the component opens go: each address is listed, handed to the
// browser (unless links are only printed) and followed by the probe, which fills in
// where it landed. It owns the browser it started and the probe's network manager:
// shutdown() ends both.
class LinkDesk : public QObject
{
    Q_OBJECT
public:
    // printOnly: no browser is started. trusted: the embedded simulator's certificate,
    // trusted by the probe and by the sandbox's Chromium; may be null. ticketsReusable:
    // the login service takes a ticket more than once (the embedded simulator does), so
    // the probe may follow a logged-in jump that the browser follows too; a real login
    // service's ticket is for one use, the browser's.
    LinkDesk(KitSignals& kit, bool printOnly, const QSslCertificate& trusted, bool ticketsReusable,
             QObject* parent = nullptr);
    ~LinkDesk() override;

    LinkModel& model() { return m_model; }
    // How the links are shown: "Links open in ...", "Links are printed only ...", or
    // that there is no browser and what to install.
    QString browserText() const;
    bool hasBrowser() const;
    bool printsOnly() const { return !m_launcher; }

    // The row's address again: to the browser, and followed once more.
    void openAgain(int row);
    void shutdown();

Q_SIGNALS:
    // A page that no browser shows: links printed only, no browser, refused, or the
    // browser failed.
    void notShown(int row);

private:
    void onLinkOpened(const QString& url, bool accepted);
    void show(qint64 id, const QString& url);
    void follow(qint64 id, const QString& url);

    LinkModel m_model;
    LandingProbe m_probe;
    bool m_ticketsReusable = false;
    std::unique_ptr<QTemporaryDir> m_profile;
    std::unique_ptr<BrowserLauncher> m_launcher; // null while links are only printed
};
