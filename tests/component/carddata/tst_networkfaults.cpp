// The card data on a network that misbehaves: the component linked in, the host kit's
// service connections and HTTP manager, and the backend simulator's fault switches over
// loopback. A link that drops and comes back, a picture host that trickles, answers that
// flood, downloads still on their way at a leave, links planted in the cache folder,
// answers that are no pictures, texts of a megabyte.

#include "cardhost.h"
#include "glimmerixtestmain.h"
#include "simulatorcardtestcase.h"

#include "GlimmerixProtocol.h"
#include "cardtext.h"
#include "commondownload.h"
#include "onaircardmgr.h"

#include "glimmerixbackend/backendsimulator.h"
#include "kivfw/kivframewindow.h"
#include "kivfw/kivlabelwidget.h"
#include "kivfw/kthttpmanager.h"
#include "ktutility/appdatapath.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QtTest>

using glimmerix::backend::BackendData;
using glimmerix::backend::Endpoint;

namespace {

constexpr int kPictureDeadlineMs = 1500;
constexpr UID_T kFloodUid = 20001;
constexpr UID_T kLongTextUid = 20002;

// The sample data with users whose answers flood: 10,000 medals and 10,000 photos
// (4 shown), and one whose noble title and plate are 60,000 characters long.
BackendData floodData()
{
    QJsonObject root = QJsonDocument::fromJson(BackendData::sampleJson()).object();
    QJsonArray users = root.value(QStringLiteral("users")).toArray();
    QJsonArray medals;
    QJsonArray photos;
    for (int i = 1; i <= 10000; ++i) {
        medals.append(QJsonObject{{QStringLiteral("id"), 100000 + i},
                                  {QStringLiteral("picture"), QStringLiteral("{http}/pictures/medal/m%1.png").arg(i)}});
        photos.append(QJsonObject{{QStringLiteral("picture"), QStringLiteral("{http}/pictures/photo/p%1.png").arg(i)}});
    }
    users.append(QJsonObject{{QStringLiteral("uid"), qint64(kFloodUid)},
                             {QStringLiteral("singer"),
                              QJsonObject{{QStringLiteral("max_pic_count"), 4}, {QStringLiteral("photos"), photos}}},
                             {QStringLiteral("noble"),
                              QJsonObject{{QStringLiteral("level"), 3}, {QStringLiteral("medals"), medals}}}});
    const QString longText(60000, QLatin1Char('T'));
    users.append(
        QJsonObject{{QStringLiteral("uid"), qint64(kLongTextUid)},
                    {QStringLiteral("noble"),
                     QJsonObject{{QStringLiteral("level"), 3},
                                 {QStringLiteral("title"), longText},
                                 {QStringLiteral("car"), QJsonObject{{QStringLiteral("id"), 7},
                                                                     {QStringLiteral("state"), 1},
                                                                     {QStringLiteral("plate_text"), longText}}}}}});
    root.insert(QStringLiteral("users"), users);
    QString error;
    const std::optional<BackendData> data =
        BackendData::fromJson(QJsonDocument(root).toJson(QJsonDocument::Compact), QDateTime::currentDateTime(), &error);
    if (!data)
        qFatal("flood data rejected: %s", qPrintable(error));
    return *data;
}

bool writePng(const QString& path)
{
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(Qt::red);
    return image.save(path, "PNG");
}

} // namespace

class TestNetworkFaults : public SimulatorCardTestCase
{
    Q_OBJECT

private:
    QString picture(const QString& path) const { return m_backend.httpBaseUrl() + path; }
    static QString pictureFolder() { return KTHttpManager::cacheFolderPath(glimmerix::pictureFolderName()); }

    QString hover(UID_T uid)
    {
        return m_host.kit().painter().hover(IndicatorView::OnAirCard, uid, -1, QPoint(300, 300),
                                            m_host.channel().getWidget());
    }

    HostServiceConnection* cardConnection() { return m_host.kit().serviceConnections().connectionFor(15004); }

    // Every picture the component asks for from now, by address.
    QStringList* watchPictureRequests()
    {
        m_requests.clear();
        m_requestObserver = KTHttpManager::addRequestObserver([this](const KTHttpRequest& request) {
            if (request.url().contains(QLatin1String("/pictures/")))
                m_requests.append(request.url());
        });
        return &m_requests;
    }

    QStringList m_requests;
    int m_requestObserver = 0;

private Q_SLOTS:
    void initTestCase()
    {
        // Read at load: a deadline the trickling host misses quickly.
        qputenv("GLIMMERIX_PICTURE_DEADLINE_MS", QByteArray::number(kPictureDeadlineMs));
        SimulatorCardTestCase::initTestCase();
    }

    void cleanupTestCase() { SimulatorCardTestCase::cleanupTestCase(); }

    void init()
    {
        m_backend.faults().clearAll();
        enterWithConnections();
        m_host.addUser(10001, QStringLiteral("Aurora"), {{20, "5"}, {53, "3"}});
        m_host.clearLogs();
        m_host.clearSent();
    }

    void cleanup()
    {
        KTHttpManager::removeRequestObserver(m_requestObserver);
        m_backend.faults().clearAll();
        m_backend.setData(BackendData::sample());
        // Every completion arrives before the next function queues anything.
        KTHttpManager::cancelAll();
        QTRY_COMPARE(KTHttpManager::instance()->pendingCount(), 0);
        QTRY_VERIFY(!CommonDownload::instance()->isBusy());
        m_host.closeCard();
        m_host.leave();
    }

    // While the link stays up, a request without an answer is not sent again for the
    // same user.
    void unansweredRequestIsNotRepeatedWhileTheLinkStaysUp()
    {
        QString error;
        QVERIFY(m_backend.faults().apply(QStringLiteral("singer=drop"), &error));
        QVERIFY(m_backend.faults().apply(QStringLiteral("noble=drop"), &error));
        hover(10001);
        hover(10001);
        QTest::qWait(100);
        QCOMPARE(m_host.sentCount(32, 0), 1);
        QCOMPARE(m_host.sentCount(32, 2), 1);
        QVERIFY(!m_host.shownCard());
    }

    // A request lost with the link (cut mid-answer, or dropped while the link was down)
    // is asked again by the next hover once the link is back.
    void cardOpensAgainOnceTheLinkIsBack_data()
    {
        QTest::addColumn<QString>("loss");
        QTest::newRow("singer answer cut by a hang-up") << "singer=hangup";
        QTest::newRow("noble answer cut by a hang-up") << "noble=hangup";
        QTest::newRow("hover while the backend is away") << "away";
    }

    void cardOpensAgainOnceTheLinkIsBack()
    {
        QFETCH(QString, loss);
        const std::uint32_t before = client()->appIdConnId();
        if (loss == QLatin1String("away")) {
            const Endpoint wire = m_backend.wireEndpoint();
            const Endpoint http = m_backend.httpEndpoint();
            const Endpoint https = m_backend.httpsEndpoint();
            m_backend.stop(); // closes every connection; reconnecting is refused meanwhile
            QTRY_COMPARE(cardConnection()->currentConnectionId(), HostServiceConnection::kNoConnection);
            hover(10001);
            QCOMPARE(m_host.sentCount(32, 0), 1); // handed over, not written
            QString error;
            QVERIFY2(m_backend.start(wire, http, &error) && m_backend.startTls(https, &error), qPrintable(error));
        } else {
            QString error;
            QVERIFY(m_backend.faults().apply(loss, &error));
            hover(10001);
            QTRY_VERIFY(cardConnection()->currentConnectionId() != before);
            m_backend.faults().clearAll();
        }
        QVERIFY(!m_host.shownCard());
        QTRY_VERIFY_WITH_TIMEOUT(client()->appIdConnId() != before
                                     && client()->appIdConnId() != CGlimmerixProtocol::kNoConnection,
                                 10000);
        m_host.clearSent();
        hover(10001);
        QTRY_VERIFY(m_host.shownCard());
        QVERIFY(m_host.sentCount(32, 0) + m_host.sentCount(32, 2) >= 1);
    }

    // A host that sends a byte a second never stalls: each picture misses its deadline
    // and fails, and the next one starts.
    void tricklingPictureDoesNotHoldTheQueue_data()
    {
        QTest::addColumn<bool>("photos"); // the singer photo queue, else the medal downloader
        QTest::newRow("medals") << false;
        QTest::newRow("photos") << true;
    }

    void tricklingPictureDoesNotHoldTheQueue()
    {
        QFETCH(bool, photos);
        QString error;
        QVERIFY(m_backend.faults().apply(QStringLiteral("picture=trickle:1000"), &error));
        const QStringList* requests = watchPictureRequests();
        const QString first = picture(QStringLiteral("/pictures/medal/901.png"));
        const QString second = picture(QStringLiteral("/pictures/medal/902.png"));
        if (photos) {
            queueSingerPhotos(71, {first, second});
        } else {
            mgr()->addMedalInfo(MedalInfo{901, first, QString()});
            mgr()->addMedalInfo(MedalInfo{902, second, QString()});
        }
        QCOMPARE(*requests, QStringList{first});
        QTRY_COMPARE_WITH_TIMEOUT(*requests, (QStringList{first, second}), 3 * kPictureDeadlineMs);
        const QString reason =
            QStringLiteral("no complete answer within the deadline of %1 ms").arg(kPictureDeadlineMs);
        if (photos)
            QCOMPARE(m_host.logCount(QStringLiteral("CGlimmerixProtocol::DownloadFileDone"),
                                     QStringLiteral("download of %1 for uid 71 failed: %2").arg(first, reason)),
                     1);
        else
            QCOMPARE(m_host.logCount(QStringLiteral("CommonDownload::onFileDownloadDone"),
                                     QStringLiteral("download failed: %1: %2").arg(first, reason)),
                     1);
        QCOMPARE(entriesOf(pictureFolder()), QStringList());
    }

    // 10,000 medals and 10,000 photos in the answers: the card's photos and the bound of
    // medals are fetched, and one line per answer says what was left.
    void floodsStayWithinTheBounds()
    {
        m_backend.setData(floodData());
        m_host.addUser(kFloodUid, QStringLiteral("Flood"), {{20, "5"}, {53, "3"}});
        const QStringList* requests = watchPictureRequests();
        hover(kFloodUid);
        QTRY_VERIFY_WITH_TIMEOUT(mgr()->hasSingerInfo(kFloodUid) && mgr()->hasNobleInfo(kFloodUid), 10000);
        QTRY_VERIFY(m_host.shownCard());
        QTRY_VERIFY_WITH_TIMEOUT(!CommonDownload::instance()->isBusy() && !client()->isDownloading()
                                     && client()->queuedDownloads() == 0,
                                 30000);
        QCOMPARE(int(requests->filter(QStringLiteral("/pictures/photo/")).size()), 4);
        QCOMPARE(int(requests->filter(QStringLiteral("/pictures/medal/")).size()), 256);
        QCOMPARE(int(mgr()->nobleInfo(kFloodUid).medals.size()), 256);
        QCOMPARE(int(mgr()->singerInfo(kFloodUid).imagePaths.size()), 4);
        QCOMPARE(m_host.logCount(QStringLiteral("CGlimmerixProtocol::_OnResNobleInfo"),
                                 QStringLiteral(
                                     "noble answer for uid 20001: 10000 medals; the first 256 are kept, 9744 "
                                     "dropped (GLIMMERIX_MEDALS_PER_ANSWER)")),
                 1);
        QCOMPARE(m_host.logCount(QStringLiteral("CGlimmerixProtocol::_OnResSingerInfo"),
                                 QStringLiteral("singer answer for uid 20001: 10000 photos; only the first 4 (the "
                                                "card's photo limit) are fetched")),
                 1);
        // A later hover asks for nothing more.
        m_host.closeCard();
        hover(kFloodUid);
        QCOMPARE(client()->queuedDownloads(), 0);
        QVERIFY(!client()->isDownloading());
    }

    // Pictures still on their way at a leave or an unload are abandoned: the folder the
    // leave cleaned stays empty.
    void nothingLandsInTheFolderAfterItsCleaning_data()
    {
        QTest::addColumn<bool>("unload");
        QTest::newRow("leave") << false;
        QTest::newRow("unload") << true;
    }

    void nothingLandsInTheFolderAfterItsCleaning()
    {
        QFETCH(bool, unload);
        QString error;
        QVERIFY(m_backend.faults().apply(QStringLiteral("picture=delay:400"), &error));
        const QStringList* requests = watchPictureRequests();
        const QString folder = pictureFolder();
        hover(10001);
        QTRY_VERIFY(mgr()->hasSingerInfo(10001) && mgr()->hasNobleInfo(10001));
        QTRY_VERIFY(m_host.shownCard()); // its photos are queued
        QVERIFY(CommonDownload::instance()->isBusy() && client()->isDownloading());
        QCOMPARE(entriesOf(folder), QStringList());
        const qsizetype asked = requests->size();
        if (unload)
            m_host.unload();
        else
            m_host.leave();
        QCOMPARE(entriesOf(folder), QStringList());
        QTest::qWait(800); // past the delay: what was under way would have arrived
        QCOMPARE(entriesOf(folder), QStringList());
        QCOMPARE(requests->size(), asked); // nothing queued before was fetched afterwards
        if (unload) {
            QVERIFY(m_host.load(cardtest::kMyUid));
            QTRY_COMPARE(KTHttpManager::instance()->pendingCount(), 0);
        }
    }

    // A symbolic link planted below the cache path is never followed: no picture is
    // written or read outside it, and the leave's cleaning removes nothing outside.
    void plantedLinksAreRefused_data()
    {
        QTest::addColumn<QString>("link"); // below the cache path
        QTest::addColumn<bool>("folderLink");
        QTest::newRow("the picture folder") << "glimmeriximg" << true;
        QTest::newRow("the user's folder") << glimmerix::pictureFolderName() << true;
        QTest::newRow("a stored picture") << QString() << false;
    }

    void plantedLinksAreRefused()
    {
        QFETCH(QString, link);
        QFETCH(bool, folderLink);
        const QString url = picture(QStringLiteral("/pictures/medal/903.png"));
        const QString root = KtUtility::AppDataPath::GetCachePath();
        QTemporaryDir outside;
        QVERIFY(outside.isValid());
        QVERIFY(QDir(outside.path()).mkdir(QStringLiteral("0")));
        const QString precious = outside.filePath(QStringLiteral("precious.png"));
        QVERIFY(writePng(precious));
        QDir(root + QStringLiteral("glimmeriximg")).removeRecursively();
        if (link.isEmpty()) {
            link = glimmerix::pictureFolderName() + QLatin1Char('/') + cacheFileNameForUrl(url);
            QVERIFY(QDir(root).mkpath(glimmerix::pictureFolderName()));
        } else if (link.contains(QLatin1Char('/'))) {
            QVERIFY(QDir(root).mkpath(QFileInfo(root + link).path()));
        }
        QVERIFY(QFile::link(folderLink ? outside.path() : precious, root + link));
        const QStringList before = entriesOf(outside.path()) + entriesOf(outside.filePath(QStringLiteral("0")));

        mgr()->addMedalInfo(MedalInfo{903, url, QString()});
        const QString refusal = QStringLiteral("download failed: %1: cache path passes through a symbolic link, not "
                                               "followed: %2")
                                    .arg(url, root + link);
        QTRY_COMPARE(m_host.logCount(QStringLiteral("CommonDownload::onFileDownloadDone"), refusal), 1);
        MedalInfo medal;
        mgr()->getMedalInfo(903, medal);
        QCOMPARE(medal.imagePath, QString()); // not the file outside
        m_host.leave();
        QCOMPARE(entriesOf(outside.path()) + entriesOf(outside.filePath(QStringLiteral("0"))), before);
        QVERIFY(QFileInfo(precious).size() > 0);
        QCOMPARE(m_host.logCountStartingWith(QStringLiteral("OnAirCardMgr::_cleanImageCache"),
                                             QStringLiteral("picture folder passes through a symbolic link, not "
                                                            "cleaned: ")),
                 folderLink ? 1 : 0);
        QCOMPARE(QFileInfo(root + link).isSymLink(), folderLink); // a link inside the folder goes, as a link
        QFile::remove(root + link);
    }

    // What does not decode is no picture: not kept, nothing signalled, and the failure
    // says where and why.
    void answersThatAreNoPicturesAreNotKept_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("reason");
        QTest::newRow("not a picture") << "picture=malformed"
                                       << "body refused: not a picture (no image format reads it)";
        QTest::newRow("empty") << "picture=empty"
                               << "body refused: empty body";
        QTest::newRow("cut short") << "picture=hangup" << QString();
        QTest::newRow("redirect loop") << "picture=redirect"
                                       << "redirect loop: more than 5 redirects (last HTTP status 302)";
        QTest::newRow("missing") << "picture=error:404"
                                 << "HTTP status 404";
    }

    void answersThatAreNoPicturesAreNotKept()
    {
        QFETCH(QString, fault);
        QFETCH(QString, reason);
        QString error;
        QVERIFY(m_backend.faults().apply(fault, &error));
        QSignalSpy done(CommonDownload::instance(), &CommonDownload::downloadDoneSig);
        const QString medalUrl = picture(QStringLiteral("/pictures/medal/904.png"));
        const QString photoUrl = picture(QStringLiteral("/pictures/photo/72_1.png"));
        mgr()->addMedalInfo(MedalInfo{904, medalUrl, QString()});
        queueSingerPhotos(72, {photoUrl});
        const QString medalTag = QStringLiteral("CommonDownload::onFileDownloadDone");
        const QString photoTag = QStringLiteral("CGlimmerixProtocol::DownloadFileDone");
        const QString medalLine = QStringLiteral("download failed: %1: ").arg(medalUrl);
        const QString photoLine = QStringLiteral("download of %1 for uid 72 failed: ").arg(photoUrl);
        QTRY_COMPARE(m_host.logCountStartingWith(medalTag, medalLine), 1);
        QTRY_COMPARE(m_host.logCountStartingWith(photoTag, photoLine), 1);
        if (!reason.isEmpty()) {
            QCOMPARE(m_host.logCount(medalTag, medalLine + reason), 1);
            QCOMPARE(m_host.logCount(photoTag, photoLine + reason), 1);
        }
        // The lines the downloaders always wrote stay as they were.
        QCOMPARE(m_host.logCount(medalTag, QStringLiteral("download failed")), 1);
        QCOMPARE(m_host.logCount(photoTag, QStringLiteral("download user image failed")), 1);
        QCOMPARE(done.size(), 0);
        MedalInfo medal;
        mgr()->getMedalInfo(904, medal);
        QCOMPARE(medal.imagePath, QString());
        QCOMPARE(mgr()->singerInfo(72).imagePaths, QList<QString>());
        QCOMPARE(entriesOf(pictureFolder()), QStringList());
    }

    // A text of a megabyte from the host or a server reaches the card cut short.
    void longTextsAreCutBeforeTheCard_data()
    {
        QTest::addColumn<UID_T>("uid");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("label");
        QTest::newRow("nickname on a singer card") << UID_T(10001) << int(SingerCard) << "nickScroller";
        QTest::newRow("plate on a noble card") << kLongTextUid << int(NobleCard) << "CarType";
    }

    void longTextsAreCutBeforeTheCard()
    {
        QFETCH(UID_T, uid);
        QFETCH(int, kind);
        QFETCH(QString, label);
        m_backend.setData(floodData());
        const QString megabyte(1 << 20, QLatin1Char('N'));
        // Without a singer level the on-air row's first badge is the noble one.
        if (kind == NobleCard)
            m_host.addUser(uid, megabyte, {{53, "3"}});
        else
            m_host.addUser(uid, megabyte, {{20, "5"}, {53, "3"}});
        QCOMPARE(hover(uid), kind == NobleCard ? QStringLiteral("GlimmerixOnNoble") : QStringLiteral("GlimmerixOnAir"));
        QTRY_VERIFY(m_host.shownCard());
        auto* text = m_host.shownCard()->findChild<KivLabelWidget*>(label);
        QVERIFY(text);
        QCOMPARE(text->text().size(), glimmerix::kCardTextLimit);
        const NobleInfo noble = mgr()->nobleInfo(uid);
        QCOMPARE(noble.nickName, megabyte.left(glimmerix::kCardTextLimit));
        QVERIFY(noble.nobleName.size() <= glimmerix::kCardTextLimit);
        QVERIFY(noble.plateNumber.size() <= glimmerix::kCardTextLimit);
    }
};

GLIMMERIX_TEST_MAIN(TestNetworkFaults)
#include "tst_networkfaults.moc"
