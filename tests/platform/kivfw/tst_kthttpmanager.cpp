// The HTTP manager against the backend simulator on loopback.
#include "glimmerixbackend/backendsimulator.h"
#include "glimmerixtestmain.h"
#include "kivfw/kthttpmanager.h"
#include "ktutility/appdatapath.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>

using namespace glimmerix::backend;

// Drives the HTTP manager through downloads, stored answers, refusals, failures, deadlines,
// cancelling and shut-down, with a simulator on loopback as the server. A test starts a request,
// hooks the response's finished signal where it wants to read status, body or error, then runs the
// event loop until a Receiver has counted a call, and often compares the files on disk with an
// exact list. Requests complete only from the event loop, so hooks attached right after the call
// still see the completion. The simulator lives for the whole run, while the cache folder, the
// faults and the body limit are set afresh before every test.
class Receiver : public QObject
{
    Q_OBJECT
public:
    int calls = 0;
    bool lastSuccess = false;
    QObject* lastSender = nullptr;
    // Stays false too when the sender is not a KTHttpResponse.
    bool senderWasFinished = false;

public Q_SLOTS:
    void onDone(bool success)
    {
        // Counted rather than flagged, so that a test can tell one invocation from two.
        ++calls;
        lastSuccess = success;
        // sender() is valid only while the slot runs, so it is recorded here. The response may be
        // deleted soon after, so later code compares this pointer as an address and does not
        // dereference it.
        lastSender = sender();
        auto* response = qobject_cast<KTHttpResponse*>(sender());
        senderWasFinished = response && response->isFinished();
    }
    // Takes fewer arguments than the completion offers. lastSuccess keeps its initial false here,
    // so a test using this slot can check the sender and the count but not the outcome.
    void onDoneNoArgument()
    {
        ++calls;
        lastSender = sender();
    }
};

// Qt Test runs the private slots as tests. A slot ending in _data supplies the rows for its
// namesake, and init and cleanup run around every row, not just around every function.
class TestKTHttpManager : public QObject
{
    Q_OBJECT

private:
    BackendSimulator m_simulator;
    std::unique_ptr<QTemporaryDir> m_root;

    QString url(const QString& path) const { return m_simulator.httpBaseUrl() + path; }
    // The trailing slash matters: the tests append relative paths such as "glimmeriximg/0/16.png"
    // directly, and compare the result with paths the manager reports.
    QString cacheRoot() const { return m_root->filePath("cache") + '/'; }

    // Every file below the temporary root: nothing may be written outside the
    // cache path, nor inside it when a request is refused.
    QStringList filesUnderRoot() const
    {
        QStringList files;
        // The iterator lists a link to a file but does not descend into a linked folder, as
        // FollowSymlinks is not set. Empty folders do not show up either, so an empty list means
        // no files, not that no folder was made.
        QDirIterator it(m_root->path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            files.append(QDir(m_root->path()).relativeFilePath(it.next()));
        // Directory order is unspecified; sorting makes the list comparable with a literal.
        files.sort();
        return files;
    }

    // Runs the event loop until the first call, or gives false after 5 seconds. It returns at once
    // if calls is already above zero, so a receiver can be waited on a second time only while its
    // count is still 0.
    static bool waitFor(const Receiver& receiver)
    {
        return QTest::qWaitFor([&] { return receiver.calls > 0; }, 5000);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QLoggingCategory::setFilterRules(
            QStringLiteral("glimmerix.backend.*.debug=false\nkivfw.http.debug=false\nkivfw.http.warning=false"));
        QString error;
        // A failure here makes Qt Test skip all the test functions, which could not work without
        // the simulator.
        QVERIFY2(m_simulator.start(Endpoint(), Endpoint(), &error), qPrintable(error));
    }

    void init()
    {
        // Replacing the pointer destroys the previous QTemporaryDir, which removes its folder with
        // everything in it. This must come before SetCachePath, since cacheRoot() is derived from
        // the new folder.
        m_root = std::make_unique<QTemporaryDir>();
        QVERIFY(m_root->isValid());
        KtUtility::AppDataPath::SetCachePath(cacheRoot());
        m_simulator.faults().clearAll();
        // 16 MiB. The limit is static and outlives a test, so the 100 bytes set by
        // bodyOverTheBoundFails would otherwise carry over to later tests.
        KTHttpManager::setMaxBodySize(16 * 1024 * 1024);
    }

    void cleanup()
    {
        // Runs the event loop until no request is left, also for tests that do not wait for their
        // last one. It comes before the cache path is cleared, so no transfer finishes against a
        // path that has changed under it.
        QTRY_COMPARE(KTHttpManager::instance()->pendingCount(), 0);
        KtUtility::AppDataPath::SetCachePath(QString());
    }

    void downloadsStoresAndThenAnswersFromTheFile()
    {
        Receiver first;
        // The folder is given with a backslash but lands on disk as nested folders:
        // "glimmeriximg\0" plus the last URL segment gives glimmeriximg/0/10001_1.png.
        KTHttpResponse* response = KTHttpManager::getCachedResponse(url("/pictures/photo/10001_1.png"),
                                                                    "glimmeriximg\\0", &first, "onDone(bool)", 1);
        QVERIFY(response);
        QVERIFY(waitFor(first));
        QVERIFY(first.lastSuccess);
        // Comparing the whole list also catches a stray extra file, not just a missing one.
        QCOMPARE(filesUnderRoot(), QStringList{"cache/glimmeriximg/0/10001_1.png"});
        QFile stored(cacheRoot() + "glimmeriximg/0/10001_1.png");
        QVERIFY(stored.open(QIODevice::ReadOnly));
        QVERIFY(stored.readAll().startsWith("\x89PNG"));

        // The stored file answers, with no server behind the address.
        stored.close();
        // The file now holds bytes the server would not send, so the body shows which source
        // answered.
        QVERIFY(stored.open(QIODevice::WriteOnly | QIODevice::Truncate));
        stored.write("stored bytes");
        stored.close();
        // Pictures now fail with status 500, so a success can come only from the stored file.
        m_simulator.faults().apply("picture=error", nullptr);
        Receiver second;
        response = KTHttpManager::getCachedResponse(url("/pictures/photo/10001_1.png"), "glimmeriximg\\0", &second,
                                                    SLOT(onDone(bool)), 1);
        QVERIFY(response);
        // Becomes null when the response is destroyed, which lets the end of the test observe the
        // deletion without touching a dangling pointer.
        QPointer<KTHttpResponse> guard(response);
        bool fromCache = false;
        QByteArray body;
        QString path;
        // Status, body and path are copied out inside the handler, because the response is gone
        // soon after its completion. Connecting this late is in time, as even an answer from a
        // file is delivered through the event loop.
        connect(response, &KTHttpResponse::finished, this, [&, response] {
            fromCache = response->isFromCache();
            body = response->readAll();
            path = response->cacheFileName();
        });
        QVERIFY(waitFor(second));
        QVERIFY(second.lastSuccess);
        QCOMPARE(second.lastSender, response);
        QVERIFY(second.senderWasFinished);
        QVERIFY(fromCache);
        QCOMPARE(body, QByteArray("stored bytes"));
        QCOMPARE(path, cacheRoot() + "glimmeriximg/0/10001_1.png");
        // Dropped by the manager once the slot returned.
        QTRY_VERIFY(guard.isNull());
    }

    void requestNamesTheFileAndLeavesNoTemporaryBehind()
    {
        Receiver receiver;
        auto* request = new KTHttpRequest(url("/pictures/medal/16.small.png"), "glimmeriximg\\42", 1, false);
        // Takes precedence over the URL's last segment: the file becomes medal_16, not
        // 16.small.png.
        request->setCacheFileName("medal_16");
        KTHttpResponse* response = KTHttpManager::get(request, &receiver, "onDone(bool)");
        QVERIFY(response);
        const QString expected = cacheRoot() + "glimmeriximg/42/medal_16";
        // The target path is already known when get returns, before any body has arrived.
        QCOMPARE(response->cacheFileName(), expected);
        QVERIFY(waitFor(receiver));
        QVERIFY(receiver.lastSuccess);
        QCOMPARE(filesUnderRoot(), QStringList{"cache/glimmeriximg/42/medal_16"});
        QCOMPARE(KTHttpManager::cacheFolderPath("glimmeriximg\\42"), cacheRoot() + "glimmeriximg/42/");
    }

    // A name must be a single path component. Both kinds of slash count as separators, and
    // "../../x" would otherwise climb from cache/glimmeriximg/0/ to cache/x.
    void refusedFileNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("empty") << "";
        QTest::newRow("dot") << ".";
        QTest::newRow("dot dot") << "..";
        QTest::newRow("slash") << "a/b";
        QTest::newRow("climbing slash") << "../../x";
        QTest::newRow("backslash") << "a\\b";
        QTest::newRow("leading slash") << "/etc/x";
    }

    void refusedFileNames()
    {
        QFETCH(QString, name);
        Receiver receiver;
        auto* request = new KTHttpRequest(url("/pictures/photo/1.png"), "glimmeriximg\\0", 1, false);
        request->setCacheFileName(name);
        // A refused name still yields a response; the refusal arrives later through the slot, as
        // any other failure does.
        QVERIFY(KTHttpManager::get(request, &receiver, "onDone(bool)"));
        // Not called from within get: a caller can finish setting up before its slot runs, even
        // when the request fails immediately.
        QCOMPARE(receiver.calls, 0);
        QVERIFY(waitFor(receiver));
        QVERIFY(!receiver.lastSuccess);
        // Leaves a little time for a late write to show up before the folder is inspected.
        QTest::qWait(20);
        QCOMPARE(filesUnderRoot(), QStringList());
    }

    void fileNameFromTheUrl_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("success");
        QTest::newRow("last segment") << "/pictures/car/7.png" << true;
        QTest::newRow("ends with a slash") << "/pictures/car/" << false;
        // An encoded slash does not split the URL path, so the last segment is "..%2F..%2Fx.png".
        // Decoded it is "../../x.png", which from cache/glimmeriximg/1/ would reach cache/x.png.
        QTest::newRow("encoded separator") << "/pictures/car/..%2F..%2Fx.png" << false;
    }

    void fileNameFromTheUrl()
    {
        QFETCH(QString, path);
        QFETCH(bool, success);
        Receiver receiver;
        QVERIFY(KTHttpManager::getCachedResponse(url(path), "glimmeriximg\\1", &receiver, "onDone(bool)", 1));
        QVERIFY(waitFor(receiver));
        QCOMPARE(receiver.lastSuccess, success);
        // On success only 7.png, the last segment, names the file; the /pictures/car/ part of the
        // URL leaves no trace in the path.
        QCOMPARE(filesUnderRoot(), success ? QStringList{"cache/glimmeriximg/1/7.png"} : QStringList());
    }

    void refusedFolders_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::newRow("parent") << "..";
        // Reduces to "../out", a sibling of the cache folder, once backslashes are read as
        // separators. The next row reaches the same place with forward slashes.
        QTest::newRow("climbing with backslashes") << "glimmeriximg\\..\\..\\out";
        QTest::newRow("climbing with slashes") << "a/../../out";
        QTest::newRow("absolute") << "/tmp/out";
        QTest::newRow("absolute with a backslash") << "\\tmp\\out";
    }

    void refusedFolders()
    {
        QFETCH(QString, folder);
        Receiver receiver;
        KTHttpResponse* response =
            KTHttpManager::getCachedResponse(url("/pictures/photo/1.png"), folder, &receiver, "onDone(bool)", 1);
        QVERIFY(response);
        // An empty path marks the refused folder at once, while the failure itself is still to
        // come through the slot.
        QVERIFY(response->cacheFileName().isEmpty());
        QVERIFY(waitFor(receiver));
        QVERIFY(!receiver.lastSuccess);
        // The path lookup applies the same rule as the request, so neither way gives a caller a
        // location outside the cache.
        QVERIFY(KTHttpManager::cacheFolderPath(folder).isEmpty());
        QCOMPARE(filesUnderRoot(), QStringList());
    }

    void slotInvokedOnceWithTheResponseAsSender_data()
    {
        QTest::addColumn<QByteArray>("slot");
        QTest::newRow("plain signature") << QByteArray("onDone(bool)");
        // SLOT() puts a marker digit in front of the signature, which has to be stripped before
        // the lookup. The next row matches only once its whitespace is normalised.
        QTest::newRow("SLOT() form") << QByteArray(SLOT(onDone(bool)));
        QTest::newRow("spaces") << QByteArray("onDone( bool )");
        QTest::newRow("no argument") << QByteArray("onDoneNoArgument()");
    }

    void slotInvokedOnceWithTheResponseAsSender()
    {
        QFETCH(QByteArray, slot);
        Receiver receiver;
        KTHttpResponse* response =
            KTHttpManager::getNocachedResponse(url("/interface/listSingersLevel.action?uids=10001"),
                                               "miniCardGlimmerix", &receiver, slot.constData());
        QVERIFY(response);
        // The slot must not run inside the call that starts the request.
        QCOMPARE(receiver.calls, 0);
        QCOMPARE(response->tag(), QStringLiteral("miniCardGlimmerix"));
        QPointer<KTHttpResponse> guard(response);
        QVERIFY(waitFor(receiver));
        // Compares addresses only; the response may already be deleted at this point.
        QCOMPARE(receiver.lastSender, response);
        // Gives a mistaken second invocation time to happen, and the response time to be deleted,
        // before both are checked.
        QTest::qWait(100);
        QCOMPARE(receiver.calls, 1);
        QVERIFY(guard.isNull());
        QCOMPARE(filesUnderRoot(), QStringList());
    }

    void bodyIsReadable()
    {
        Receiver receiver;
        QByteArray body;
        KTHttpResponse* response =
            KTHttpManager::getNocachedResponse(url("/interface/listSingersLevel.action?uids=10002"), QString(),
                                               &receiver, "onDone(bool)");
        // The body has to be taken in the handler; after waitFor the response may no longer exist.
        connect(response, &KTHttpResponse::finished, this, [&body, response] { body = response->readAll(); });
        QVERIFY(waitFor(receiver));
        QVERIFY(receiver.lastSuccess);
        // Checks only the beginning, up to the id 10002 that was asked for in the query.
        QVERIFY(body.startsWith("{\"result\":\"0\",\"levelOrderMap\":[{\"10002\""));
    }

    // A status of -1 means that the row does not check it, and 0 is expected where the address is
    // rejected before any HTTP exchange. A row with an empty reason still requires some error
    // text, only not a particular one.
    void failures_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("reason");
        QTest::newRow("404") << "/nothing.png" << QString() << 404 << "HTTP status 404";
        QTest::newRow("500") << "/pictures/photo/1.png"
                             << "picture=error" << 500 << "HTTP status 500";
        QTest::newRow("truncated body") << "/pictures/photo/1.png"
                                        << "picture=truncated" << -1 << QString();
        QTest::newRow("connection dropped") << "/pictures/photo/1.png"
                                            << "picture=drop" << -1 << QString();
        // The status is that of the last redirect received, 302, while the error text tells why it
        // was not followed further.
        QTest::newRow("redirect loop") << "/pictures/photo/1.png"
                                       << "picture=redirect" << 302 << "redirect loop: more than 5 redirects";
        QTest::newRow("file scheme") << "file:///etc/hostname" << QString() << 0 << "not an http or https address";
        QTest::newRow("not an address") << "::::" << QString() << 0 << "not an http or https address";
    }

    void failures()
    {
        QFETCH(QString, address);
        QFETCH(QString, fault);
        QFETCH(int, status);
        QFETCH(QString, reason);
        if (!fault.isEmpty())
            QVERIFY(m_simulator.faults().apply(fault, nullptr));
        if (address.startsWith('/'))
            address = url(address);
        Receiver receiver;
        KTHttpResponse* response =
            KTHttpManager::getCachedResponse(address, "glimmeriximg\\0", &receiver, "onDone(bool)", 1);
        QVERIFY(response);
        // A value no row expects, so a handler that did not run is not mistaken for a status of 0.
        int seenStatus = -2;
        QString seenReason;
        connect(response, &KTHttpResponse::finished, this, [&seenStatus, &seenReason, response] {
            seenStatus = response->statusCode();
            seenReason = response->errorString();
        });
        QVERIFY(waitFor(receiver));
        QVERIFY(!receiver.lastSuccess);
        if (status >= 0)
            QCOMPARE(seenStatus, status);
        // contains() is true for an empty reason, hence the separate check that there is an error
        // text at all.
        QVERIFY2(!seenReason.isEmpty() && seenReason.contains(reason), qPrintable(seenReason));
        QCOMPARE(filesUnderRoot(), QStringList());
    }

    // Besides the stall limit: a server that sends steadily but too slowly fails at the
    // request's deadline; one in time is not hurt by it.
    void deadline_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("deadline");
        QTest::addColumn<bool>("success");
        QTest::newRow("trickling past the deadline") << "picture=trickle:20" << 400 << false;
        QTest::newRow("answered in time") << QString() << 5000 << true;
    }

    void deadline()
    {
        QFETCH(QString, fault);
        QFETCH(int, deadline);
        QFETCH(bool, success);
        if (!fault.isEmpty())
            QVERIFY(m_simulator.faults().apply(fault, nullptr));
        auto* request = new KTHttpRequest(url("/pictures/medal/16.png"), "glimmeriximg\\0", 1, false);
        // Set on the request before get, in milliseconds, as the error text below confirms.
        request->setDeadline(deadline);
        Receiver receiver;
        KTHttpResponse* response = KTHttpManager::get(request, &receiver, "onDone(bool)");
        QVERIFY(response);
        QString reason;
        connect(response, &KTHttpResponse::finished, this, [&reason, response] { reason = response->errorString(); });
        QElapsedTimer clock;
        clock.start();
        QVERIFY(waitFor(receiver));
        QCOMPARE(receiver.lastSuccess, success);
        if (!success) {
            // The 400 repeats the deadline of the failing row; change both together.
            QCOMPARE(reason, QStringLiteral("no complete answer within the deadline of 400 ms"));
            // Well under the 5 seconds of waitFor, yet generous to a slow machine: with a 400 ms
            // deadline the failure has to come from the deadline and not from the end of a long
            // transfer.
            QVERIFY(clock.elapsed() < 3000);
        }
        QCOMPARE(filesUnderRoot(), success ? QStringList{"cache/glimmeriximg/0/16.png"} : QStringList());
    }

    // The caller's check decides what is stored: a refused body is neither stored nor
    // handed over, and a refused stored file is fetched again.
    void bodyCheck_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("success");
        QTest::newRow("refused from the network") << QByteArray() << "picture=malformed" << false;
        QTest::newRow("refused stored file fetched again") << QByteArray("junk") << QString() << true;
        // The server would answer with an error, so success proves that the accepted file was used
        // without a fetch.
        QTest::newRow("accepted stored file answers") << QByteArray("\x89PNG stored") << "picture=error" << true;
    }

    void bodyCheck()
    {
        QFETCH(QByteArray, stored);
        QFETCH(QString, fault);
        QFETCH(bool, success);
        // Must be the path the manager derives from the folder and the URL below, or the planted
        // file would not be found.
        const QString file = cacheRoot() + "glimmeriximg/0/16.png";
        if (!stored.isEmpty()) {
            QVERIFY(QDir().mkpath(cacheRoot() + "glimmeriximg/0"));
            // Closed, and so flushed, at the end of this block, before the request can look at it.
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly) && out.write(stored) == stored.size());
        }
        if (!fault.isEmpty())
            QVERIFY(m_simulator.faults().apply(fault, nullptr));
        auto* request = new KTHttpRequest(url("/pictures/medal/16.png"), "glimmeriximg\\0", 1, false);
        // The check returns an empty string to accept a body and a reason to refuse it; the reason
        // ends up after "body refused: " in the error text.
        request->setBodyCheck([](const QByteArray& body) {
            return body.startsWith("\x89PNG") ? QString() : QStringLiteral("not a PNG");
        });
        Receiver receiver;
        KTHttpResponse* response = KTHttpManager::get(request, &receiver, "onDone(bool)");
        QString reason;
        connect(response, &KTHttpResponse::finished, this, [&reason, response] { reason = response->errorString(); });
        QVERIFY(waitFor(receiver));
        QCOMPARE(receiver.lastSuccess, success);
        if (!success)
            QCOMPARE(reason, QStringLiteral("body refused: not a PNG"));
        QFile in(file);
        // One comparison serves all rows. After a refusal there is no file, so open fails and the
        // left side is false. For the "junk" row it is true only if the fetched picture replaced
        // the old content.
        QCOMPARE(in.open(QIODevice::ReadOnly) && in.readAll().startsWith("\x89PNG"), success);
    }

    // A link planted in the cache folder is never followed: neither to read a file
    // outside it without a request nor to write one there.
    void symbolicLinksAreNotFollowed_data()
    {
        QTest::addColumn<QString>("link");   // below the cache path, to the outside folder
        QTest::addColumn<bool>("whileAway"); // planted while the body is on its way
        QTest::newRow("the picture folder") << "glimmeriximg" << false;
        QTest::newRow("the user's folder") << "glimmeriximg/0" << false;
        QTest::newRow("the stored file") << "glimmeriximg/0/16.png" << false;
        QTest::newRow("the folder, planted during the transfer") << "glimmeriximg" << true;
    }

    void symbolicLinksAreNotFollowed()
    {
        QFETCH(QString, link);
        QFETCH(bool, whileAway);
        const QString outside = m_root->filePath("outside");
        // With glimmeriximg linked to the outside folder, glimmeriximg/0/16.png resolves to
        // outside/0/16.png. The "0" folder exists so that following the link would work, and a
        // wrong write would show up.
        QVERIFY(QDir().mkpath(outside + "/0"));
        QFile secret(outside + "/16.png");
        QVERIFY(secret.open(QIODevice::WriteOnly) && secret.write("secret") == 6);
        secret.close();
        // A link standing for the stored file points at the secret itself, one standing for a
        // folder at the folder that holds it.
        const QString target = link.endsWith(".png") ? secret.fileName() : outside;
        const auto plant = [&] {
            // Creates only the parents of the link. QFile::link fails if the name is taken, so the
            // row that plants late also needs the manager not to have made the folder while the
            // body is on its way.
            QVERIFY(QDir().mkpath(QFileInfo(cacheRoot() + link).absolutePath()));
            QVERIFY(QFile::link(target, cacheRoot() + link));
        };
        // The 300 ms delay keeps the body away long enough to plant the link after the request has
        // started, past any check made at the start.
        if (whileAway)
            QVERIFY(m_simulator.faults().apply("picture=delay:300", nullptr));
        else
            plant();
        // Taken after planting, since a link to a file is itself listed.
        const QStringList before = filesUnderRoot();

        Receiver receiver;
        KTHttpResponse* response = KTHttpManager::getCachedResponse(url("/pictures/medal/16.png"), "glimmeriximg\\0",
                                                                    &receiver, "onDone(bool)", 1);
        QVERIFY(response);
        QString reason;
        QByteArray body;
        connect(response, &KTHttpResponse::finished, this, [&, response] {
            reason = response->errorString();
            body = response->readAll();
        });
        // The event loop has not run since the request was made, so the completion cannot have
        // been handled yet.
        if (whileAway)
            plant();
        QVERIFY(waitFor(receiver));
        QVERIFY(!receiver.lastSuccess);
        // The text names the link itself and not the file below it: for a linked glimmeriximg it
        // ends there, without "/0/16.png".
        QCOMPARE(reason,
                 QStringLiteral("cache path passes through a symbolic link, not followed: ") + cacheRoot() + link);
        QVERIFY(!body.contains("secret"));
        // The late link does not appear in the list, because it points to a folder and the
        // iterator does not enter it. Only the secret remains, with no picture beside it or in
        // outside/0.
        QCOMPARE(filesUnderRoot(), whileAway ? QStringList{"outside/16.png"} : before);
    }

    void responseObserverSeesEachCompletionBeforeTheSlot()
    {
        struct Seen
        {
            QString url;
            int status;
            bool success;
            // Calls of the response's own receiver at the time the observer ran; 0 shows that the
            // observer came first.
            int slotCallsBefore;
        };
        QList<Seen> seen;
        Receiver ok;
        Receiver failed;
        // The observer holds references to locals of this test, which is why it is removed by its
        // id before they go out of scope.
        const int id = KTHttpManager::addResponseObserver([&](const KTHttpResponse& response) {
            // The two requests may finish in either order, so the receiver is chosen by URL; the
            // other one's count could already be 1.
            const Receiver& own = response.url().endsWith(QLatin1String("/pages/a")) ? ok : failed;
            seen.append({response.url(), response.statusCode(), response.isSuccess(), own.calls});
        });
        QVERIFY(KTHttpManager::getNocachedResponse(url("/pages/a"), "tag", &ok, "onDone(bool)"));
        QVERIFY(KTHttpManager::getNocachedResponse(url("/nothing"), "tag", &failed, "onDone(bool)"));
        QVERIFY(waitFor(ok));
        QVERIFY(waitFor(failed));
        KTHttpManager::removeResponseObserver(id);
        QCOMPARE(seen.size(), 2);
        // Puts the 200 before the 404, whatever order they completed in, so the indexes below are
        // fixed.
        std::sort(seen.begin(), seen.end(), [](const Seen& a, const Seen& b) { return a.status < b.status; });
        QCOMPARE(seen[0].url, url("/pages/a"));
        QCOMPARE(seen[0].status, 200);
        QVERIFY(seen[0].success);
        QCOMPARE(seen[1].status, 404);
        QVERIFY(!seen[1].success);
        // Each was seen before its own slot ran.
        QCOMPARE(seen[0].slotCallsBefore, 0);
        QCOMPARE(seen[1].slotCallsBefore, 0);

        // Removed: the next completion is not seen.
        Receiver later;
        QVERIFY(KTHttpManager::getNocachedResponse(url("/pages/b"), "tag", &later, "onDone(bool)"));
        QVERIFY(waitFor(later));
        // Still the two from before, although the third request has completed.
        QCOMPARE(seen.size(), 2);
    }

    void bodyOverTheBoundFails()
    {
        // Far below the size of the picture, so the transfer fails and nothing is stored. init
        // restores the usual limit for the next test.
        KTHttpManager::setMaxBodySize(100);
        Receiver receiver;
        QVERIFY(KTHttpManager::getCachedResponse(url("/pictures/photo/big.png"), "glimmeriximg\\0", &receiver,
                                                 "onDone(bool)", 1));
        QVERIFY(waitFor(receiver));
        QVERIFY(!receiver.lastSuccess);
        QCOMPARE(filesUnderRoot(), QStringList());
    }

    void refusedReceivers()
    {
        Receiver receiver;
        // Unlike a refused file name, a slot that cannot be matched gives no response at all:
        // there is nobody to report the failure to. The same holds for onDone(int), since Receiver
        // takes a bool.
        QVERIFY(!KTHttpManager::getNocachedResponse(url("/pages/x"), QString(), &receiver, "noSuchSlot(bool)"));
        QVERIFY(!KTHttpManager::getNocachedResponse(url("/pages/x"), QString(), &receiver, "onDone(int)"));
        QVERIFY(!KTHttpManager::get(nullptr, &receiver, "onDone(bool)"));
        // Without a receiver nothing is invoked, and the response still ends.
        QVERIFY(KTHttpManager::getNocachedResponse(url("/pages/x"), QString(), nullptr, nullptr));
    }

    void receiverGoneBeforeCompletion()
    {
        // On the heap so that it can be destroyed while the request is still pending.
        auto* receiver = new Receiver;
        QVERIFY(KTHttpManager::getNocachedResponse(url("/pages/x"), QString(), receiver, "onDone(bool)"));
        // The event loop has not run yet, so the slot cannot have been called; the completion
        // comes when the receiver is already gone.
        delete receiver;
        // The request must still be finished and dropped, not left waiting for its missing
        // receiver.
        QTRY_COMPARE(KTHttpManager::instance()->pendingCount(), 0);
    }

    // The shut-down phase ends a transfer under way without a completion, takes its
    // response with it, and a later request gets a new manager.
    void shutdownEndsEveryTransferSilently()
    {
        // Two seconds outlast both 50 ms waits below, so the transfer cannot complete by itself
        // during the test.
        m_simulator.faults().apply("picture=delay:2000", nullptr);
        Receiver receiver;
        QPointer<KTHttpResponse> response =
            KTHttpManager::getCachedResponse(url("/pictures/photo/1.png"), "glimmeriximg\\0", &receiver, "onDone(bool)",
                                             1);
        QVERIFY(response);
        // Lets the transfer get under way; without it, shutdown would meet a request that had
        // barely started.
        QTest::qWait(50);
        QPointer<KTHttpManager> manager = KTHttpManager::instance();
        KTHttpManager::shutdown();
        // Checked without running the event loop in between: manager and response are destroyed by
        // the time shutdown returns, not later.
        QVERIFY(manager.isNull());
        QVERIFY(response.isNull());
        QTest::qWait(50);
        QCOMPARE(receiver.calls, 0);
        QCOMPARE(filesUnderRoot(), QStringList());

        m_simulator.faults().clearAll();
        QVERIFY(KTHttpManager::getNocachedResponse(url("/pages/x"), QString(), &receiver, "onDone(bool)"));
        // The same receiver can be waited on because its count is still 0.
        QVERIFY(waitFor(receiver));
        QVERIFY(receiver.lastSuccess);
    }

    void cancelMakesTheResponseObsolete_data()
    {
        QTest::addColumn<bool>("stored");
        QTest::newRow("while transferring") << false;
        QTest::newRow("answer from the stored file queued") << true;
    }

    void cancelMakesTheResponseObsolete()
    {
        QFETCH(bool, stored);
        // With the file in place the manager takes its answer from there, so the cancel meets a
        // finished answer waiting in the event queue and not a transfer.
        if (stored) {
            QVERIFY(QDir().mkpath(cacheRoot() + "glimmeriximg/0"));
            QFile file(cacheRoot() + "glimmeriximg/0/1.png");
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("stored bytes");
        }
        m_simulator.faults().apply("picture=delay:2000", nullptr);
        Receiver receiver;
        bool obsolete = false;
        KTHttpResponse* response = KTHttpManager::getCachedResponse(url("/pictures/photo/1.png"), "glimmeriximg\\0",
                                                                    &receiver, "onDone(bool)", 1);
        connect(response, &KTHttpResponse::finished, this,
                [&obsolete, response] { obsolete = response->isObsoleted(); });
        // Only the transfer needs time to start. In the other row, running the event loop here
        // would deliver the queued answer before it could be cancelled.
        if (!stored)
            QTest::qWait(50);
        KTHttpManager::cancelAll();
        // cancelAll does not call the slot itself. In contrast to shutdown, the completion does
        // follow, through the event loop, as a failure marked obsolete.
        QCOMPARE(receiver.calls, 0);
        QVERIFY(waitFor(receiver));
        QVERIFY(!receiver.lastSuccess);
        QVERIFY(obsolete);
        QTest::qWait(50);
        // The queued answer must not arrive as a second completion after the cancelled one.
        QCOMPARE(receiver.calls, 1);
        // Cancelling leaves a file stored earlier in place and does not store anything from the
        // broken-off transfer.
        QCOMPARE(filesUnderRoot(), stored ? QStringList{"cache/glimmeriximg/0/1.png"} : QStringList());
    }
};

// The .moc file is included below because the classes with Q_OBJECT are defined in this source
// file and not in a header.
GLIMMERIX_TEST_GUILESS_MAIN(TestKTHttpManager)
#include "tst_kthttpmanager.moc"
