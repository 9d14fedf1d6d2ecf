/*
 * Takes each opened address from the kit's signal through the list, the probe and the browser. The
 * model gives the address an id, and the probe and the launcher report back under that id at their
 * own pace, in either order. Ids are used because rows move up when the model drops its oldest
 * entry. An address that no browser shows is announced through notShown with its current row.
 */
#include "linkdesk.h"

#include "browserlauncher.h"

#include "hostkit/kitsignals.h"

#include <QCryptographicHash>
#include <QPointer>
#include <QSslKey>
#include <QTemporaryDir>

namespace {

// What Chromium's --ignore-certificate-errors-spki-list wants: the base64 SHA-256 of
// the key, so that it trusts this one key and no other certificate.
QByteArray keyHash(const QSslCertificate& certificate)
{
    // A null certificate gives an empty hash, and BrowserChoice then leaves the flag out.
    if (certificate.isNull())
        return QByteArray();
    return QCryptographicHash::hash(certificate.publicKey().toDer(), QCryptographicHash::Sha256).toBase64();
}

} // namespace

LinkDesk::LinkDesk(KitSignals& kit, bool printOnly, const QSslCertificate& trusted, bool ticketsReusable,
                   QObject* parent)
    : QObject(parent)
    , m_probe(trusted)
    , m_ticketsReusable(ticketsReusable)
{
    if (!printOnly) {
        // m_profile is declared before m_launcher and so destroyed after it: Chromium has been
        // ended by the time its folder is removed.
        m_profile = std::make_unique<QTemporaryDir>();
        m_launcher = std::make_unique<BrowserLauncher>(
            BrowserChoice::choose(BrowserChoice::Environment::current(m_profile->path(), keyHash(trusted))));
    }
    connect(&kit, &KitSignals::linkOpened, this, &LinkDesk::onLinkOpened);
}

LinkDesk::~LinkDesk()
{
    shutdown();
}

QString LinkDesk::browserText() const
{
    if (!m_launcher)
        return QStringLiteral("Links are printed only (--print-links); no browser is started.");
    if (!hasBrowser())
        return QStringLiteral("Links open nowhere: %1. They are listed here.").arg(m_launcher->choice().description());
    return QStringLiteral("Links open in %1.").arg(m_launcher->choice().description());
}

bool LinkDesk::hasBrowser() const
{
    return m_launcher && m_launcher->choice().kind() != BrowserChoice::Kind::None;
}

void LinkDesk::onLinkOpened(const QString& url, bool accepted)
{
    const qint64 id = m_model.add(url, accepted);
    // A refused address is listed but goes neither to the probe nor to the browser.
    if (!accepted) {
        Q_EMIT notShown(m_model.rowOf(id));
        return;
    }
    show(id, url);
}

void LinkDesk::follow(qint64 id, const QString& url)
{
    // A ticket good for one use would be spent by the probe, and the browser's login would then
    // fail.
    if (!m_ticketsReusable && url.contains(QLatin1String("ticket="))) {
        m_model.setNotFollowed(id, QStringLiteral("its login ticket is for the browser alone"));
        return;
    }
    // The answer may come late; the guarded pointer turns a callback after the desk's end into
    // nothing.
    const QPointer<LinkDesk> self(this);
    m_probe.follow(url, [self, id](const LandingProbe::Landing& landing) {
        if (self)
            self->m_model.setLanding(id, landing);
    });
}

// Shared by new links and openAgain(). A repeated address keeps its id, so the new results replace
// the old ones in the same row.
void LinkDesk::show(qint64 id, const QString& url)
{
    follow(id, url);
    const QPointer<LinkDesk> self(this);
    if (!m_launcher) {
        m_model.setBrowser(id, true, QStringLiteral("printed only (--print-links)"));
        Q_EMIT notShown(m_model.rowOf(id));
        return;
    }
    // The outcome may come before open() returns, when there is no browser, and may come twice:
    // first "opened in", then a failure that overwrites it and emits notShown.
    m_launcher->open(url, [self, id](bool ok, const QString& outcome) {
        if (!self)
            return;
        self->m_model.setBrowser(id, ok, outcome);
        if (!ok)
            Q_EMIT self->notShown(self->m_model.rowOf(id));
    });
}

void LinkDesk::openAgain(int row)
{
    // Also false for a row outside the list, so idAt() below gets a row that exists.
    if (!m_model.isAcceptedAt(row))
        return;
    const qint64 id = m_model.idAt(row);
    show(id, m_model.addressAt(row));
}

void LinkDesk::shutdown()
{
    // Callable more than once; the destructor calls it again, finding nothing left to end.
    if (m_launcher)
        m_launcher->shutdown();
    m_probe.shutdown();
}
