// The kit's service connection over loopback: against the backend simulator, and
// against a raw server that writes whatever framing a test needs.
#include "glimmerixtestmain.h"
#include "hostkit/serviceconnection.h"

#include "glimmerixbackend/backendsimulator.h"
#include "glimmerixwire/wirejson.h"
#include "protocol/requests.h"

#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

using glimmerix::backend::BackendSimulator;
using glimmerix::backend::Endpoint;

namespace {

constexpr std::uint32_t kAppId = 15004;

// Records what a connection signals; optionally releases the connection from inside
// its data signal, as a component that stops on an answer would.
class Probe : public sigslot::has_slots
{
public:
    int ready = 0;
    int serviceClosed = 0;
    QList<std::uint32_t> closed;
    QList<QPair<std::uint32_t, std::string>> data;
    comptr<HostServiceConnection>* releaseOnData = nullptr;

    void attach(HostServiceConnection& connection)
    {
        connection.readySignal().connect(this, &Probe::onReady);
        connection.serviceClosedSignal().connect(this, &Probe::onServiceClosed);
        connection.connectionClosedSignal().connect(this, &Probe::onClosed);
        connection.dataArrivedSignal().connect(this, &Probe::onData);
    }
    void onReady() { ++ready; }
    void onServiceClosed() { ++serviceClosed; }
    void onClosed(std::uint32_t id) { closed.append(id); }
    void onData(std::uint32_t id, const std::string& bytes)
    {
        data.append({id, bytes});
        if (releaseOnData)
            releaseOnData->reset();
    }
};

QJsonObject decodeAnswer(const std::string& frame)
{
    const auto result = glimmerix::wire::decodeReceived(sox::ServiceConnection::AppId, frame);
    return QJsonDocument::fromJson(QByteArray::fromStdString(result.json)).object();
}

QByteArray le32(quint32 v)
{
    return FrameDecoder::littleEndian32(v);
}

// A hub pointed at a raw loopback server, and one probed connection made by open().
struct RawServerLink
{
    QTcpServer server;
    std::shared_ptr<ServiceConnectionHub> hub = std::make_shared<ServiceConnectionHub>();
    comptr<HostServiceConnection> connection;
    Probe probe;

    bool listen()
    {
        if (!server.listen(QHostAddress::LocalHost))
            return false;
        hub->setBackend(QStringLiteral("127.0.0.1"), server.serverPort());
        return true;
    }
    void open()
    {
        connection = hub->create();
        probe.attach(*connection);
    }
};

} // namespace

class TestServiceConnection : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Ready, frames both ways, a drop of the backend and the reconnection.
    void againstTheSimulator()
    {
        BackendSimulator simulator;
        QString error;
        QVERIFY2(simulator.start(Endpoint{}, Endpoint{}, &error), qPrintable(error));
        const quint16 port = simulator.wireEndpoint().port;

        auto hub = std::make_shared<ServiceConnectionHub>();
        hub->setBackend(QStringLiteral("127.0.0.1"), port);
        QList<ServiceConnectionHub::SentFrame> sent;
        hub->setSentObserver([&](const ServiceConnectionHub::SentFrame& f) { sent.append(f); });
        comptr<HostServiceConnection> connection = hub->create();
        Probe probe;
        probe.attach(*connection);
        QCOMPARE(connection->getConnection(1), HostServiceConnection::kNoConnection);

        connection->setAppId(kAppId);
        QTRY_COMPARE(probe.ready, 1);
        QVERIFY(connection->isReady());
        const std::uint32_t first = connection->getConnection(1);
        QVERIFY(first != HostServiceConnection::kNoConnection && first != 0);
        QCOMPARE(connection->getConnection(1), first); // stable while the link lasts
        QCOMPARE(connection->getConnection(2), HostServiceConnection::kNoConnection);

        connection->send(first + 1, sox::makeSingerInfoRequest(10001)); // stale id: dropped
        connection->send(first, sox::makeSingerInfoRequest(10001));
        QTRY_COMPARE(probe.data.size(), 1);
        QCOMPARE(probe.data[0].first, first);
        const QJsonObject answer = decodeAnswer(probe.data[0].second);
        QCOMPARE(answer.value("maxType").toInt(), 32);
        QCOMPARE(answer.value("minType").toInt(), 1);
        QCOMPARE(sent.size(), 2);
        QVERIFY(!sent[0].written);
        QVERIFY(sent[1].written);
        QCOMPARE(sent[1].appId, kAppId);
        QCOMPARE(sent[1].bytes, sox::makeSingerInfoRequest(10001));

        simulator.stop();
        QTRY_COMPARE(probe.closed, QList<std::uint32_t>{first});
        QCOMPARE(probe.serviceClosed, 1);
        QVERIFY(!connection->isReady());
        QCOMPARE(connection->getConnection(1), HostServiceConnection::kNoConnection);

        QVERIFY2(simulator.start(Endpoint{QHostAddress(QHostAddress::LocalHost), port}, Endpoint{}, &error),
                 qPrintable(error));
        QTRY_COMPARE_WITH_TIMEOUT(probe.ready, 2, 10000);
        const std::uint32_t second = connection->getConnection(1);
        QVERIFY(second != first && second != HostServiceConnection::kNoConnection && second != 0);
        connection->send(second, sox::makeNobleInfoRequest(10001));
        QTRY_COMPARE(probe.data.size(), 2);
        QCOMPARE(probe.data[1].first, second);
        QCOMPARE(decodeAnswer(probe.data[1].second).value("minType").toInt(), 3);
    }

    // The application id leads the stream; a frame over the limit ends the link,
    // which is then made again.
    void rawFramingAndTheFrameLimit()
    {
        QList<ServiceConnectionHub::Event> events; // outlives the link, which reports its release
        RawServerLink link;
        QVERIFY(link.listen());
        auto& [server, hub, connection, probe] = link;
        hub->setEventObserver([&](const ServiceConnectionHub::Event& e) { events.append(e); });
        link.open();
        connection->setAppId(kAppId);

        QTRY_VERIFY(server.hasPendingConnections());
        QTcpSocket* peer = server.nextPendingConnection();
        QTRY_VERIFY(peer->bytesAvailable() >= 4);
        QCOMPARE(peer->read(4), QByteArray::fromHex("9c3a0000"));
        QTRY_COMPARE(probe.ready, 1);
        const std::uint32_t id = connection->getConnection(1);

        connection->send(id, std::string("\x01\x02", 2));
        QTRY_VERIFY(peer->bytesAvailable() >= 6);
        QCOMPARE(peer->read(6), QByteArray::fromHex("020000000102"));

        peer->write(le32(3) + "abc" + le32(FrameDecoder::kMaxFrameSize + 1) + "rest");
        QTRY_COMPARE(probe.closed, QList<std::uint32_t>{id});
        QCOMPARE(probe.data.size(), 1);
        QCOMPARE(probe.data[0].second, std::string("abc"));
        QCOMPARE(probe.serviceClosed, 1);
        QVERIFY(connection->lastError().contains(QLatin1String("over the limit")));
        QVERIFY(std::any_of(events.cbegin(), events.cend(), [](const ServiceConnectionHub::Event& e) {
            return e.kind == ServiceConnectionHub::EventKind::Lost;
        }));

        QTRY_VERIFY(server.hasPendingConnections()); // reconnected after the backoff
        QTRY_COMPARE(probe.ready, 2);
        QVERIFY(connection->getConnection(1) != id);
    }

    void peerClosingInsideAFrame()
    {
        RawServerLink link;
        QVERIFY(link.listen());
        auto& [server, hub, connection, probe] = link;
        link.open();
        connection->setAppId(kAppId);
        QTRY_VERIFY(server.hasPendingConnections());
        QTcpSocket* peer = server.nextPendingConnection();
        QTRY_COMPARE(probe.ready, 1);

        peer->write(le32(10) + "abc");
        peer->flush();
        peer->disconnectFromHost();
        QTRY_COMPARE(probe.closed.size(), 1);
        QVERIFY(probe.data.isEmpty());
        QCOMPARE(connection->lastError(),
                 QStringLiteral("the backend closed the connection inside a frame: got 3 of 10 bytes"));
    }

    void closeConnectionEndsTheLinkForGood()
    {
        QList<ServiceConnectionHub::Event> events;
        RawServerLink link;
        QVERIFY(link.listen());
        auto& [server, hub, connection, probe] = link;
        link.open();
        connection->setAppId(kAppId);
        QTRY_COMPARE(probe.ready, 1);
        QTRY_VERIFY(server.hasPendingConnections());
        QTcpSocket* peer = server.nextPendingConnection();
        hub->setEventObserver([&](const ServiceConnectionHub::Event& e) { events.append(e); });

        const std::uint32_t id = connection->getConnection(1);
        connection->closeConnection(id);
        QVERIFY(!connection->isReady());
        QTRY_COMPARE(peer->state(), QAbstractSocket::UnconnectedState);
        QTest::qWait(3 * ServiceConnectionHub::kInitialBackoffMs);
        QVERIFY(!server.hasPendingConnections());
        QCOMPARE(probe.ready, 1);
        QVERIFY(probe.closed.isEmpty()); // the component hears nothing; the host's observer does
        QCOMPARE(events.size(), 1);
        QCOMPARE(events.constFirst().kind, ServiceConnectionHub::EventKind::Closed);
        QCOMPARE(events.constFirst().connectionId, id);
        QCOMPARE(events.constFirst().appId, kAppId);
        connection.reset(); // released after the close: no second event
        QCOMPARE(events.size(), 1);
    }

    void backoffGrowsWhileNothingListens()
    {
        QTcpServer probeServer;
        QVERIFY(probeServer.listen(QHostAddress::LocalHost));
        const quint16 port = probeServer.serverPort();
        probeServer.close(); // a port nothing listens on

        auto hub = std::make_shared<ServiceConnectionHub>();
        hub->setBackend(QStringLiteral("127.0.0.1"), port);
        int refusals = 0;
        QList<ServiceConnectionHub::Event> closed;
        hub->setEventObserver([&](const ServiceConnectionHub::Event& e) {
            if (e.kind == ServiceConnectionHub::EventKind::Refused)
                ++refusals;
            if (e.kind == ServiceConnectionHub::EventKind::Closed)
                closed.append(e);
        });
        comptr<HostServiceConnection> connection = hub->create();
        connection->setAppId(kAppId);
        QTRY_VERIFY(refusals >= 3);
        QVERIFY(!connection->isReady());
        QVERIFY(connection->backoffMs() >= 8 * ServiceConnectionHub::kInitialBackoffMs);
        QVERIFY(connection->backoffMs() <= ServiceConnectionHub::kMaxBackoffMs);

        // Released while retrying: it ends for good, with no link to name.
        connection.reset();
        QCOMPARE(closed.size(), 1);
        QCOMPARE(closed.constFirst().connectionId, HostServiceConnection::kNoConnection);
    }

    void releasedInsideItsDataSignal()
    {
        RawServerLink link;
        QVERIFY(link.listen());
        auto& [server, hub, connection, probe] = link;
        link.open();
        probe.releaseOnData = &connection;
        connection->setAppId(kAppId);
        QTRY_VERIFY(server.hasPendingConnections());
        QTcpSocket* peer = server.nextPendingConnection();
        QTRY_COMPARE(probe.ready, 1);

        peer->write(le32(1) + "a" + le32(1) + "b");
        QTRY_VERIFY(!connection);
        QCOMPARE(probe.data.size(), 1); // the second frame died with the connection
        QVERIFY(hub->connections().isEmpty());
        QTest::qWait(50);
    }

    // A kit that is only pumped (processEvents, never an entered event loop, as the
    // scenario runner runs) still deletes every socket it dropped.
    void droppedSocketsGoWhileEventsArePumped()
    {
        RawServerLink link;
        QVERIFY(link.listen());
        link.open();
        // Lambdas name the members: a structured binding cannot be captured before C++20.
        Probe& probe = link.probe;
        QTcpServer& server = link.server;
        comptr<HostServiceConnection>& connection = link.connection;
        connection->setAppId(kAppId);
        const auto pumpUntil = [](const std::function<bool()>& done) {
            QDeadlineTimer deadline(5000);
            while (!done() && !deadline.hasExpired())
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            return done();
        };
        QVERIFY(pumpUntil([&] { return probe.ready == 1 && server.hasPendingConnections(); }));
        QPointer<const QObject> lost = connection->socketObject();
        QVERIFY(lost);
        delete server.nextPendingConnection(); // the peer goes: the link is lost
        QVERIFY(pumpUntil([&] { return probe.closed.size() == 1; }));
        QVERIFY(pumpUntil([&] { return lost.isNull(); }));

        QVERIFY(pumpUntil([&] { return probe.ready == 2; })); // linked again
        QPointer<const QObject> closed = connection->socketObject();
        QVERIFY(closed);

        connection->closeConnection(connection->getConnection(1));
        connection.reset(); // the connection, its socket and its retry timer go
        QVERIFY(pumpUntil([&] { return closed.isNull(); }));
    }
};

GLIMMERIX_TEST_MAIN(TestServiceConnection)
#include "tst_serviceconnection.moc"
