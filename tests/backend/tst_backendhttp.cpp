// The simulator's HTTP side: level service, login jump, pictures and faults.
#include "glimmerixbackend/backendsimulator.h"

#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslConfiguration>
#include <QUrlQuery>
#include <QtTest>

using namespace glimmerix::backend;

namespace {

struct Reply
{
    int status = 0;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QByteArray body;
    QByteArray location;
};

} // namespace

class TestBackendHttp : public QObject
{
    Q_OBJECT

private:
    BackendSimulator m_simulator;
    QNetworkAccessManager m_network;

    Reply fetch(const QString& pathAndQuery)
    {
        QNetworkRequest request(QUrl(m_simulator.httpBaseUrl() + pathAndQuery));
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        QNetworkReply* reply = m_network.get(request);
        QSignalSpy finished(reply, &QNetworkReply::finished);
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
        if (!ticket.isNull())
            query += QStringLiteral("ticket=") + QString::fromLatin1(QUrl::toPercentEncoding(ticket)) + '&';
        query += QStringLiteral("appid=5060&busiUrl=") + QString::fromLatin1(QUrl::toPercentEncoding(busiUrl))
            + QStringLiteral("&action=authenticate");
        return query;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("glimmerix.backend.*.debug=false"));
        QString error;
        QVERIFY2(m_simulator.start(Endpoint(), Endpoint(), &error), qPrintable(error));
    }

    void init()
    {
        m_simulator.faults().clearAll();
    }

    void levelService_data()
    {
        QTest::addColumn<QString>("uid");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("singer and noble") << "10001"
                                          << QByteArray("{\"result\":\"0\",\"levelOrderMap\":[{\"10001\":[{\"noble\":\"3\","
                                                        "\"expire_date\":\"2031-03-09 08:00:00\",\"is_singer\":\"true\","
                                                        "\"max_level\":\"7\",\"min_level\":\"3\"}]}]}");
        QTest::newRow("expired noble, not a singer")
            << "10003"
            << QByteArray("{\"result\":\"0\",\"levelOrderMap\":[{\"10003\":[{\"noble\":\"104\",\"expire_date\":"
                          "\"2015-03-09 08:00:00\",\"is_singer\":\"false\",\"max_level\":\"0\",\"min_level\":\"0\"}]}]}");
        QTest::newRow("id of 2^32 and more, in full")
            << "4294987301"
            << QByteArray("{\"result\":\"0\",\"levelOrderMap\":[{\"4294987301\":[{\"noble\":\"0\",\"expire_date\":\"\","
                          "\"is_singer\":\"true\",\"max_level\":\"9\",\"min_level\":\"5\"}]}]}");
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
        const QJsonObject answer = QJsonDocument::fromJson(reply.body).object();
        QVERIFY(answer.contains("result"));
        QVERIFY(answer.value("result").toString() != "0");
        QVERIFY2(reply.body.startsWith("{\"result\":"), "result comes first");
    }

    void loginJump_data()
    {
        QTest::addColumn<QString>("ticket");
        QTest::addColumn<QString>("busiUrl");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("detail"); // the Location, or a part of the message
        QTest::newRow("allowed http") << "T1" << "http://127.0.0.1/pages/x?a=1&b=2" << 302
                                      << "http://127.0.0.1/pages/x?a=1&b=2";
        QTest::newRow("allowed https, other host") << "T2" << "https://www.glimmerix.test/vip" << 302
                                                   << "https://www.glimmerix.test/vip";
        QTest::newRow("host case ignored") << "T3" << "http://LOCALHOST/p" << 302 << "http://localhost/p";
        QTest::newRow("no ticket") << QString() << "http://127.0.0.1/p" << 400 << "no ticket";
        QTest::newRow("empty ticket") << "" << "http://127.0.0.1/p" << 400 << "no ticket";
        QTest::newRow("no address") << "T" << "" << 400 << "no busiUrl";
        QTest::newRow("disallowed host") << "T" << "http://evil.test/p" << 400 << "\"evil.test\" is not allowed";
        QTest::newRow("allowed name as user info") << "T" << "http://127.0.0.1@evil.test/" << 400 << "not allowed";
        QTest::newRow("javascript") << "T" << "javascript:alert(1)" << 400 << "http or https";
        QTest::newRow("file") << "T" << "file:///etc/passwd" << 400 << "http or https";
        QTest::newRow("ftp") << "T" << "ftp://127.0.0.1/x" << 400 << "http or https";
    }

    void loginJump()
    {
        QFETCH(QString, ticket);
        QFETCH(QString, busiUrl);
        QFETCH(int, status);
        QFETCH(QString, detail);
        const Reply reply = fetch(jumpQuery(ticket, busiUrl));
        QCOMPARE(reply.status, status);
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
        QVERIFY(reply.body.contains("<title>" + QUrl(path).path().toUtf8() + "</title>"));
    }

    void unknownPicturesAndPaths_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("unknown kind") << "/pictures/banner/1.png";
        QTest::newRow("not png") << "/pictures/photo/1.jpg";
        QTest::newRow("dots in name") << "/pictures/photo/..%2F..%2Fx.png";
        QTest::newRow("unknown path") << "/nothing";
    }

    void unknownPicturesAndPaths()
    {
        QFETCH(QString, path);
        QCOMPARE(fetch(path).status, 404);
    }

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
        QTest::newRow("other kinds leave HTTP alone") << "singer=drop noble=error subscribe=truncated" << level
                                                      << "result 0";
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
        QTest::qWait(50);
        reply->abort();
        reply->deleteLater();
        QTest::qWait(250);
        m_simulator.faults().clearAll();
        QCOMPARE(fetch("/pictures/car/1.png").status, 200);
    }

    void servesThePagesOverTlsToAClientThatPinsItsCertificate()
    {
        BackendSimulator simulator;
        QString error;
        QVERIFY2(simulator.start(Endpoint(), Endpoint(), &error), qPrintable(error));
        QVERIFY2(simulator.startTls(Endpoint(), &error), qPrintable(error));
        QVERIFY(simulator.httpsBaseUrl().startsWith(QLatin1String("https://127.0.0.1:")));
        QVERIFY(simulator.readyLine().contains(QStringLiteral(" https=127.0.0.1:%1").arg(simulator.httpsEndpoint().port)));
        const QSslCertificate certificate = simulator.tlsCertificate();
        QVERIFY(!certificate.isNull());
        QVERIFY(certificate.subjectAlternativeNames().values(QSsl::IpAddressEntry).contains(QStringLiteral("127.0.0.1")));

        const auto get = [&](bool pinned) {
            QNetworkRequest request(QUrl(simulator.httpsBaseUrl() + QStringLiteral("/u/photo/albums/8810001")));
            QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
            if (pinned)
                tls.setCaCertificates({certificate});
            request.setSslConfiguration(tls);
            QNetworkAccessManager network; // no connection kept from an earlier request
            QNetworkReply* reply = network.get(request);
            QSignalSpy finished(reply, &QNetworkReply::finished);
            finished.wait(5000);
            const Reply result{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->error(),
                               reply->readAll(), {}};
            reply->deleteLater();
            return result;
        };
        const Reply trusted = get(true);
        QCOMPARE(trusted.error, QNetworkReply::NoError);
        QCOMPARE(trusted.status, 200);
        QVERIFY(trusted.body.contains("<title>/u/photo/albums/8810001</title>"));
        // Nobody else trusts it: the key is made for the run.
        QCOMPARE(get(false).error, QNetworkReply::SslHandshakeFailedError);

        // Stopped, it serves nothing; started again, the same certificate.
        simulator.stop();
        QVERIFY(simulator.httpsBaseUrl().isEmpty());
        QVERIFY(simulator.start(Endpoint(), Endpoint(), &error));
        QVERIFY(simulator.startTls(Endpoint(), &error));
        QCOMPARE(simulator.tlsCertificate(), certificate);
    }
};

QTEST_MAIN(TestBackendHttp)
#include "tst_backendhttp.moc"
