// The logged-in jump in a real browser: the address the card's "More" and renewal
// buttons hand to the browser goes to headless Chromium, which must follow the login
// service's redirect to the simulator's page for the target path, both over HTTPS; a jump
// without a ticket, or to a host outside the allowlist, must end on the refusal.
#include "glimmerixtestmain.h"
#include "headlessbrowser.h"
#include "sandboxfixture.h"

#include "channel/channeltreemodel.h"
#include "session/samplechannel.h"

#include "kivfw/kivframewindow.h"
#include "kivfw/kivwidget.h"

#include <QLoggingCategory>
#include <QTreeView>
#include <QUrlQuery>
#include <QtTest>

using sandboxfixture::Sandbox;

namespace {

QString busiUrlOf(const QString& jump)
{
    return QUrlQuery(QUrl(jump)).queryItemValue(QStringLiteral("busiUrl"), QUrl::FullyDecoded);
}

// The jump with one query item changed (a null value removes it).
QString withItem(const QString& jump, const QString& key, const QString& value)
{
    QUrl url(jump);
    QUrlQuery query(url);
    const bool present = query.hasQueryItem(key);
    QList<QPair<QString, QString>> items;
    for (const auto& item : query.queryItems(QUrl::FullyDecoded)) {
        if (item.first != key)
            items.append(item);
        else if (!value.isNull())
            items.append({key, value});
    }
    if (!present && !value.isNull())
        items.append({key, value});
    QString encoded;
    for (const auto& item : items)
        encoded += (encoded.isEmpty() ? QString() : QStringLiteral("&")) + item.first + QLatin1Char('=')
                 + QString::fromLatin1(QUrl::toPercentEncoding(item.second));
    url.setQuery(encoded, QUrl::StrictMode);
    return url.toString(QUrl::FullyEncoded);
}

// The certificate of the simulator's TLS port: the browser trusts it and nothing else.
QSslCertificate simulatorCertificate()
{
    const QList<QSslCertificate> found =
        QSslCertificate::fromPath(glimmerix::backend::BackendSimulator::tlsCertificateFile(), QSsl::Pem);
    return found.value(0);
}

// The document's title: the simulator's pages are titled with their path.
QString titleOf(const QString& dom)
{
    static const QRegularExpression title(QStringLiteral("<title>([^<]*)</title>"));
    return title.match(dom).captured(1);
}

} // namespace

class TestBrowserJump : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("glimmerix.*.debug=false\nkivfw.*.debug=false"));
        if (HeadlessBrowser::executable().isEmpty()) {
            if (qEnvironmentVariableIsSet("CI"))
                QFAIL("CI needs Chromium (Debian package chromium, in tools/packages.txt)");
            QSKIP("no Chromium: install the chromium package or set GLIMMERIX_CHROMIUM");
        }
    }

    void cardButtonsJumpToTheirPages_data()
    {
        QTest::addColumn<UID_T>("uid");
        QTest::addColumn<QString>("badge");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("path");
        QTest::newRow("More on a singer card")
            << UID_T{10001} << "GlimmerixOnSingerChan"
            << "More" << QStringLiteral("/u/photo/albums/%1").arg(SampleChannel::imidOf(10001));
        QTest::newRow("renewal on the own noble card")
            << UID_T{SampleChannel::kExpiringOwnNoble} << "GlimmerixOnNobleChan"
            << "xuFeiBtn"
            << "/i/privilege/noble";
    }

    void cardButtonsJumpToTheirPages()
    {
        QVERIFY(!simulatorCertificate().isNull());
        QFETCH(UID_T, uid);
        QFETCH(QString, badge);
        QFETCH(QString, button);
        QFETCH(QString, path);
        Sandbox sandbox;
        QVERIFY(sandbox.enter());
        const QString jump = sandbox.openFromCard(uid, badge, button);
        QVERIFY(!jump.isEmpty());

        // What the browser is handed: the login service's jump over HTTPS with a ticket,
        // carrying the main site's HTTPS page.
        SandboxBackend& backend = sandbox.session->backend();
        QVERIFY2(jump.startsWith(backend.httpsBase() + QStringLiteral("/lgn/jump/authentication.do?ticket=")),
                 qPrintable(jump));
        QVERIFY(!QUrlQuery(QUrl(jump)).queryItemValue(QStringLiteral("ticket")).isEmpty());
        QCOMPARE(busiUrlOf(jump), backend.httpsBase() + path);

        HeadlessBrowser browser(simulatorCertificate());
        const QString dom = browser.dumpDom(jump);
        QVERIFY2(!dom.isEmpty(),
                 qPrintable(browser.error() + QLatin1Char(' ') + browser.arguments().join(QLatin1Char(' '))));
        // Only the redirect leads there: the login service itself serves no such page.
        QCOMPARE(titleOf(dom), path);
    }

    void jumpsTheLoginServiceRefuses_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("no ticket") << "ticket" << QString() << "login jump refused: no ticket";
        QTest::newRow("empty ticket") << "ticket"
                                      << ""
                                      << "login jump refused: no ticket";
        QTest::newRow("host outside the allowlist") << "busiUrl"
                                                    << "https://evil.test/u/photo/albums/1"
                                                    << "login jump refused: host \"evil.test\" is not allowed";
        QTest::newRow("an allowed host as user name") << "busiUrl"
                                                      << "https://127.0.0.1@evil.test/"
                                                      << "login jump refused: host \"evil.test\" is not allowed";
        QTest::newRow("not a web address") << "busiUrl"
                                           << "file:///etc/passwd"
                                           << "login jump refused: busiUrl must be an http or https address";
    }

    void jumpsTheLoginServiceRefuses()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QString, refusal);
        Sandbox sandbox;
        QVERIFY(sandbox.enter());
        const QString jump =
            sandbox.openFromCard(10001, QStringLiteral("GlimmerixOnSingerChan"), QStringLiteral("More"));
        QVERIFY(!jump.isEmpty());
        const QString changed = withItem(jump, key, value);
        QCOMPARE(QUrlQuery(QUrl(changed)).queryItemValue(QStringLiteral("appid")), QStringLiteral("5060"));

        HeadlessBrowser browser(simulatorCertificate());
        const QString dom = browser.dumpDom(changed);
        QVERIFY2(!dom.isEmpty(), qPrintable(browser.error()));
        QVERIFY2(dom.contains(refusal), qPrintable(dom));
        QVERIFY(titleOf(dom).isEmpty()); // the refusal, no page
    }
};

GLIMMERIX_TEST_MAIN(TestBrowserJump)
#include "tst_browserjump.moc"
