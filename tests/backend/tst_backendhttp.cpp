// The simulator's HTTP side: level service, login jump, pictures and faults.
#include "glimmerixbackend/backendsimulator.h"

#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <QtTest>

using namespace glimmerix::backend;

namespace {

// What is left of an answer once its QNetworkReply is gone. The status stays 0 when the connection
// failed before a status line came.
struct Reply
{
    int status = 0;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QByteArray body;
    QByteArray location;
};

} // namespace

// Starts one simulator for all tests and sends it real requests over the loopback. Faults outlive
// the test that sets them: they are switched on in m_simulator and cleared before each row, so
// that no row depends on the one before it. fetch turns a request into a blocking call, which
// keeps the tests in plain order.
class TestBackendHttp : public QObject
{
    Q_OBJECT

private:
    BackendSimulator m_simulator;
    QNetworkAccessManager m_network;

    Reply fetch(const QString& pathAndQuery)
    {
        QNetworkRequest request(QUrl(m_simulator.httpBaseUrl() + pathAndQuery));
        // Redirects are not followed, so the tests see the 302 and its Location themselves.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        QNetworkReply* reply = m_network.get(request);
        // The reply finishes from the event loop, which runs only in wait(), so a spy made here
        // cannot miss the signal.
        QSignalSpy finished(reply, &QNetworkReply::finished);
        // After 5 seconds without an end the function only warns and returns what has arrived so
        // far; the caller's checks decide the outcome.
        if (!finished.wait(5000))
            qWarning("no HTTP answer");
        Reply result;
        result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        result.error = reply->error();
        result.body = reply->readAll();
        result.location = reply->rawHeader("Location");
        reply->deleteLater();
        return result;
    }

    static QString jumpQuery(const QString& ticket, const QString& busiUrl)
    {
        QString query = QStringLiteral("/lgn/jump/authentication.do?");
        // A null ticket leaves the parameter out, while an empty one sends "ticket=" without a
        // value; the rows "no ticket" and "empty ticket" need this difference.
        if (!ticket.isNull())
            query += QStringLiteral("ticket=") + QString::fromLatin1(QUrl::toPercentEncoding(ticket)) + '&';
        // The target has to be encoded as a whole: if it ends in ?a=1&b=2, a bare & would end
        // busiUrl and make b=2 a parameter of the jump itself.
        query += QStringLiteral("appid=5060&busiUrl=") + QString::fromLatin1(QUrl::toPercentEncoding(busiUrl))
               + QStringLiteral("&action=authenticate");
        return query;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("glimmerix.backend.*.debug=false"));
        QString error;
        // A failure here makes Qt Test skip all the tests, so they can take a running server for
        // granted.
        QVERIFY2(m_simulator.start(Endpoint(), Endpoint(), &error), qPrintable(error));
    }

    // Runs before every row. A check that fails returns before the test's own cleanup, and the
    // fault it left on would spoil the next rows.
    void init() { m_simulator.faults().clearAll(); }

    // An empty expectation stands for an error answer. The others are compared byte for byte, so
    // the order of the keys and the quotes around numbers and booleans count too.
    void levelService_data()
    {
        QTest::addColumn<QString>("uid");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("singer and noble")
            << "10001"
            << QByteArray("{\"result\":\"0\",\"levelOrderMap\":[{\"10001\":[{\"noble\":\"3\","
                          "\"expire_date\":\"2031-03-09 08:00:00\",\"is_singer\":\"true\","
                          "\"max_level\":\"7\",\"min_level\":\"3\"}]}]}");
        // An expired level is reported with its date and not set to 0; telling whether it still
        // holds is left to the reader of the answer.
        QTest::newRow("expired noble, not a singer")
            << "10003"
            << QByteArray(
                   "{\"result\":\"0\",\"levelOrderMap\":[{\"10003\":[{\"noble\":\"104\",\"expire_date\":"
                   "\"2015-03-09 08:00:00\",\"is_singer\":\"false\",\"max_level\":\"0\",\"min_level\":\"0\"}]}]}");
        QTest::newRow("id of 2^32 and more, in full")
            << "4294987301"
            << QByteArray("{\"result\":\"0\",\"levelOrderMap\":[{\"4294987301\":[{\"noble\":\"0\",\"expire_date\":\"\","
                          "\"is_singer\":\"true\",\"max_level\":\"9\",\"min_level\":\"5\"}]}]}");
        // 4294987301 - 2^32 = 20005. The service looks up the whole id, so the cut-off one must
        // not find that user.
        QTest::newRow("low 32 bits of that id are nobody here") << "20005" << QByteArray();
        QTest::newRow("unknown user") << "999" << QByteArray();
        QTest::newRow("not a number") << "abc" << QByteArray();
    }

    void levelService()
    {
        QFETCH(QString, uid);
        QFETCH(QByteArray, expected);
        const Reply reply = fetch(QStringLiteral("/interface/listSingersLevel.action?uids=") + uid);
        QCOMPARE(reply.status, 200);
        if (!expected.isEmpty()) {
            QCOMPARE(reply.body, expected);
            return;
        }
        // A failed query still has HTTP status 200; the failure shows only in the result code.
        const QJsonObject answer = QJsonDocument::fromJson(reply.body).object();
        QVERIFY(answer.contains("result"));
        QVERIFY(answer.value("result").toString() != "0");
        // The raw bytes are checked because a parsed QJsonObject does not keep the order of the
        // keys.
        QVERIFY2(reply.body.startsWith("{\"result\":"), "result comes first");
    }

    void loginJump_data()
    {
        QTest::addColumn<QString>("ticket");
        QTest::addColumn<QString>("busiUrl");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("detail"); // the Location, or a part of the message
        QTest::newRow("allowed http") << "T1"
                                      << "http://127.0.0.1/pages/x?a=1&b=2" << 302
                                      << "http://127.0.0.1/pages/x?a=1&b=2";
        QTest::newRow("allowed https, other host")
            << "T2"
            << "https://www.glimmerix.test/vip" << 302 << "https://www.glimmerix.test/vip";
        QTest::newRow("host case ignored") << "T3"
                                           << "http://LOCALHOST/p" << 302 << "http://localhost/p";
        QTest::newRow("no ticket") << QString() << "http://127.0.0.1/p" << 400 << "no ticket";
        QTest::newRow("empty ticket") << ""
                                      << "http://127.0.0.1/p" << 400 << "no ticket";
        QTest::newRow("no address") << "T"
                                    << "" << 400 << "no busiUrl";
        QTest::newRow("disallowed host") << "T"
                                         << "http://evil.test/p" << 400 << "\"evil.test\" is not allowed";
        // What stands before the @ is a user name, so the real host is evil.test and the allowed
        // name does not count.
        QTest::newRow("allowed name as user info") << "T"
                                                   << "http://127.0.0.1@evil.test/" << 400 << "not allowed";
        QTest::newRow("javascript") << "T"
                                    << "javascript:alert(1)" << 400 << "http or https";
        QTest::newRow("file") << "T"
                              << "file:///etc/passwd" << 400 << "http or https";
        // The host is one of the allowed ones, so this row shows that the scheme is checked as
        // well.
        QTest::newRow("ftp") << "T"
                             << "ftp://127.0.0.1/x" << 400 << "http or https";
    }

    void loginJump()
    {
        QFETCH(QString, ticket);
        QFETCH(QString, busiUrl);
        QFETCH(int, status);
        QFETCH(QString, detail);
        const Reply reply = fetch(jumpQuery(ticket, busiUrl));
        QCOMPARE(reply.status, status);
        // A redirect has to name the target exactly; for a refusal the detail is only a part of
        // the message.
        if (status == 302)
            QCOMPARE(QString::fromUtf8(reply.location), detail);
        else
            QVERIFY2(reply.body.contains(detail.toUtf8()), reply.body.constData());
    }

    void pictures_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QSize>("size");
        QTest::newRow("photo") << "/pictures/photo/10001_1.png" << QSize(120, 120);
        QTest::newRow("medal") << "/pictures/medal/16.png" << QSize(24, 24);
        QTest::newRow("car") << "/pictures/car/7.png" << QSize(160, 80);
    }

    void pictures()
    {
        QFETCH(QString, path);
        QFETCH(QSize, size);
        const Reply first = fetch(path);
        QCOMPARE(first.status, 200);
        // The eight bytes of the PNG signature. The hex escape \x89 ends before P because P is no
        // hex digit.
        QVERIFY(first.body.startsWith("\x89PNG\r\n\x1a\n"));
        QImage image;
        QVERIFY(image.loadFromData(first.body, "PNG"));
        QCOMPARE(image.size(), size);
        QCOMPARE(fetch(path).body, first.body);
    }

    // Every page the card can open lands on a page naming its path.
    void sitePages_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("root") << "/";
        QTest::newRow("album") << "/u/photo/albums/880001";
        QTest::newRow("car barn") << "/i/privilege/carbarn";
        QTest::newRow("noble privilege") << "/i/privilege/noble";
        QTest::newRow("activity") << "/act/2014spring_valentine/index.html?flag=kpt";
        QTest::newRow("zone") << "/zone/880001/?page=albumList";
        QTest::newRow("data page") << "/pages/album/10001";
    }

    void sitePages()
    {
        QFETCH(QString, path);
        const Reply reply = fetch(path);
        QCOMPARE(reply.status, 200);
        // Only the path goes into the title, without the query: /zone/880001/?page=albumList gives
        // /zone/880001/.
        QVERIFY(reply.body.contains("<title>" + QUrl(path).path().toUtf8() + "</title>"));
    }

    // The main site's pages are https ones: the same pages over TLS, with the build's
    // certificate, which a client that trusts it accepts without errors.
    void sitePagesOverTls()
    {
        QString error;
        QVERIFY2(m_simulator.startTls(Endpoint{}, &error), qPrintable(error));
        // Starting TLS adds an https part to the ready line; plain HTTP goes on beside it for the
        // tests that follow.
        QVERIFY(m_simulator.readyLine().contains(QStringLiteral(" https=127.0.0.1:")));
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setCaCertificates(QSslCertificate::fromPath(BackendSimulator::tlsCertificateFile()));
        // fromPath gives an empty list for a file it cannot read, and the handshake would then
        // fail with a less telling error.
        QVERIFY(!tls.caCertificates().isEmpty());
        QNetworkRequest request(
            QUrl(QStringLiteral("https://%1/i/privilege/noble").arg(m_simulator.httpsEndpoint().toString())));
        request.setSslConfiguration(tls);
        QNetworkReply* reply = m_network.get(request);
        QList<QSslError> errors;
        // Nothing here ignores the errors, so one of them would also end the request; the list is
        // kept to name the first in the failure message.
        connect(reply, &QNetworkReply::sslErrors, this, [&](const QList<QSslError>& list) { errors = list; });
        QSignalSpy finished(reply, &QNetworkReply::finished);
        QVERIFY(finished.wait(5000));
        QVERIFY2(errors.isEmpty(), qPrintable(errors.isEmpty() ? QString() : errors.constFirst().errorString()));
        QCOMPARE(reply->error(), QNetworkReply::NoError);
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
        QVERIFY(reply->readAll().contains("<title>/i/privilege/noble</title>"));
        reply->deleteLater();
    }

    // The compiled-in pair is only the default: the settings name the files to serve.
    void tlsPairFromTheSettings()
    {
        QTemporaryDir folder;
        const QString certificate = folder.filePath(QStringLiteral("c.pem"));
        const QString key = folder.filePath(QStringLiteral("k.pem"));
        QVERIFY(QFile::copy(QStringLiteral(":/glimmerix-backend/tls/simulator.crt"), certificate));
        QVERIFY(QFile::copy(QStringLiteral(":/glimmerix-backend/tls/simulator.key"), key));
        qputenv("GLIMMERIX_SIMULATOR_TLS_CERT", certificate.toLocal8Bit());
        qputenv("GLIMMERIX_SIMULATOR_TLS_KEY", key.toLocal8Bit());
        QCOMPARE(BackendSimulator::tlsCertificateFile(), certificate);
        QString error;
        // The outcomes are kept in variables and checked only after the environment is restored: a
        // failing QVERIFY returns at once and would leave the settings on for the tests that
        // follow.
        const bool started = m_simulator.startTls(Endpoint{}, &error);
        QFile::remove(key);
        // With the key gone, starting again must fail, which shows that the key is read anew at
        // each start and that no earlier or built-in one steps in.
        const bool missing = !m_simulator.startTls(Endpoint{}, &error);
        qunsetenv("GLIMMERIX_SIMULATOR_TLS_CERT");
        qunsetenv("GLIMMERIX_SIMULATOR_TLS_KEY");
        QVERIFY(started);
        QVERIFY(missing);
        QVERIFY2(error.contains(key), qPrintable(error));
    }

    void unknownPicturesAndPaths_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("unknown kind") << "/pictures/banner/1.png";
        QTest::newRow("not png") << "/pictures/photo/1.jpg";
        // %2F is an encoded slash, so the name decodes to ../../x.png; it has to end as unknown
        // like the others.
        QTest::newRow("dots in name") << "/pictures/photo/..%2F..%2Fx.png";
        QTest::newRow("unknown path") << "/nothing";
    }

    void unknownPicturesAndPaths()
    {
        QFETCH(QString, path);
        QCOMPARE(fetch(path).status, 404);
    }

    // The expect column is a small vocabulary that faults() turns into checks. One spec cell may
    // hold several switches with a space between them, as in the delayed drop.
    void faults_data()
    {
        QTest::addColumn<QString>("spec");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expect");
        const QString level = QStringLiteral("/interface/listSingersLevel.action?uids=10001");
        const QString photo = QStringLiteral("/pictures/photo/10001_1.png");
        QTest::newRow("level error code") << "level=error:7" << level << "result 7";
        QTest::newRow("level malformed") << "level=malformed" << level << "not json";
        QTest::newRow("level truncated") << "level=truncated" << level << "network error";
        QTest::newRow("level drop") << "level=drop" << level << "network error";
        QTest::newRow("level delay") << "level=delay:200" << level << "result 0";
        QTest::newRow("picture error") << "picture=error:503" << photo << "status 503";
        QTest::newRow("picture malformed") << "picture=malformed" << photo << "not png";
        QTest::newRow("picture truncated") << "picture=truncated" << photo << "network error";
        QTest::newRow("picture delayed drop") << "picture=delay:100 picture=drop" << photo << "network error";
        QTest::newRow("picture hangup") << "picture=hangup" << photo << "network error";
        // A medal has only 24 x 24 pixels, so sending it in pieces with pauses of 1 ms ends well
        // within fetch's 5 seconds.
        QTest::newRow("picture trickle") << "picture=trickle:1" << QStringLiteral("/pictures/medal/16.png") << "png";
        QTest::newRow("picture redirect") << "picture=redirect" << photo << "redirect to itself";
        QTest::newRow("picture empty") << "picture=empty" << photo << "empty";
        QTest::newRow("level empty") << "level=empty" << level << "empty";
        QTest::newRow("other kinds leave HTTP alone")
            << "singer=drop noble=error subscribe=truncated" << level << "result 0";
    }

    void faults()
    {
        QFETCH(QString, spec);
        QFETCH(QString, path);
        QFETCH(QString, expect);
        for (const QString& part : spec.split(' ')) {
            QString error;
            QVERIFY2(m_simulator.faults().apply(part, &error), qPrintable(error));
        }
        const Reply reply = fetch(path);
        if (expect == "network error") {
            QVERIFY(reply.error != QNetworkReply::NoError);
        } else if (expect.startsWith("result ")) {
            QCOMPARE(reply.error, QNetworkReply::NoError);
            QCOMPARE(QJsonDocument::fromJson(reply.body).object().value("result").toString(), expect.mid(7));
        } else if (expect == "not json") {
            QCOMPARE(reply.status, 200);
            QJsonParseError error;
            QJsonDocument::fromJson(reply.body, &error);
            QVERIFY(error.error != QJsonParseError::NoError);
        } else if (expect == "status 503") {
            QCOMPARE(reply.status, 503);
        } else if (expect == "not png") {
            QCOMPARE(reply.status, 200);
            QVERIFY(QImage::fromData(reply.body, "PNG").isNull());
        } else if (expect == "png") {
            QCOMPARE(reply.status, 200);
            QVERIFY(!QImage::fromData(reply.body, "PNG").isNull());
        } else if (expect == "redirect to itself") {
            // The Location is the address just asked for, so a client that follows redirects would
            // go round in circles until its own limit.
            QCOMPARE(reply.status, 302);
            QCOMPARE(QString::fromLatin1(reply.location), m_simulator.httpBaseUrl() + path);
        } else if (expect == "empty") {
            QCOMPARE(reply.status, 200);
            QVERIFY(reply.body.isEmpty());
        }
        // The server is fine afterwards.
        m_simulator.faults().clearAll();
        QCOMPARE(fetch(path).status, 200);
    }

    void clientLeavingDuringADelayIsHarmless()
    {
        QString error;
        QVERIFY(m_simulator.faults().apply("picture=delay:150", &error));
        QNetworkReply* reply = m_network.get(QNetworkRequest(QUrl(m_simulator.httpBaseUrl() + "/pictures/car/1.png")));
        // After 50 ms the request is under way but the answer, due after 150 ms, is still held
        // back.
        QTest::qWait(50);
        reply->abort();
        reply->deleteLater();
        // Together with the first pause this passes the 150 ms, so the held answer falls due while
        // its client is gone; the last request then shows that the server still runs.
        QTest::qWait(250);
        m_simulator.faults().clearAll();
        QCOMPARE(fetch("/pictures/car/1.png").status, 200);
    }
};

QTEST_MAIN(TestBackendHttp)
#include "tst_backendhttp.moc"
