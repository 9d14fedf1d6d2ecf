// Pictures and photos on their way into the picture folder: the component linked in,
// the host kit's HTTP manager and the backend simulator's pictures over loopback.

#include "cardhost.h"
#include "glimmerixtestmain.h"
#include "simulatorcardtestcase.h"

#include "GlimmerixProtocol.h"
#include "commondownload.h"
#include "globaldef.h"
#include "onaircardmgr.h"

#include "glimmerixbackend/backendsimulator.h"
#include "kivfw/kthttpmanager.h"
#include "ktbase/logsink.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QtTest>

#include <limits>

namespace {

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestDownloads : public SimulatorCardTestCase
{
    Q_OBJECT

private:
    // Every log level off while it lives.
    struct QuietLog
    {
        QuietLog()
        {
            for (std::uint16_t level : {kLogInfo, kLogWarn})
                KtLog::setLevelEnabled(level, false);
        }
        ~QuietLog() { KtLog::enableAllLevels(); }
        QuietLog(const QuietLog&) = delete;
        QuietLog& operator=(const QuietLog&) = delete;
    };

    QString picture(const QString& path) const { return m_backend.httpBaseUrl() + path; }

    // Nanoseconds the hover after a singer answer of count photos takes to queue them all,
    // on a fresh protocol client; 0 when not every photo is queued once. The queue is
    // dropped by the leave afterwards.
    qint64 queuePhotos(int count)
    {
        static std::uint32_t uid = 5000000;
        SingerInfo record;
        record.uid = ++uid;
        record.maxPicCount = count;
        for (int i = 0; i < count; ++i)
            record.photos.append(PhotoItem{"http://127.0.0.1:1/pictures/photo/" + std::to_string(i) + ".png", ""});
        mgr()->OnResSingerInfo(record);
        const QuietLog quiet;
        QElapsedTimer timer;
        timer.start();
        mgr()->querySingerInfo(UID_T(record.uid));
        const qint64 nanoseconds = timer.nsecsElapsed();
        const int queued = client()->queuedDownloads() + (client()->isDownloading() ? 1 : 0);
        m_host.leave();
        m_host.enter();
        return queued == count ? qMax<qint64>(nanoseconds, 1) : 0;
    }

    // The same for a noble answer's count medals through the downloader.
    qint64 queueMedals(int count)
    {
        static std::uint32_t nextMedal = 1;
        const std::uint32_t first = nextMedal;
        nextMedal += std::uint32_t(count);
        const QuietLog quiet;
        QElapsedTimer timer;
        timer.start();
        for (std::uint32_t id = first; id < first + std::uint32_t(count); ++id)
            mgr()->addMedalInfo(
                MedalInfo{id, QStringLiteral("http://127.0.0.1:1/pictures/medal/%1.png").arg(id), QString()});
        const qint64 nanoseconds = timer.nsecsElapsed();
        const int queued = CommonDownload::instance()->queueSize();
        m_host.leave();
        m_host.enter();
        return queued == count ? qMax<qint64>(nanoseconds, 1) : 0;
    }

private Q_SLOTS:
    void init()
    {
        m_host.enter();
        QVERIFY(m_host.protocol());
    }

    void cleanup()
    {
        // Every completion arrives before the next test queues anything.
        KTHttpManager::cancelAll();
        QTRY_COMPARE(KTHttpManager::instance()->pendingCount(), 0);
        QTRY_VERIFY(!CommonDownload::instance()->isBusy());
        m_host.leave();
    }

    // A car after a medal whose address ends alike gets its own file and picture, so
    // neither address can set the other's picture.
    void picturesWhoseAddressesEndAlikeKeepTheirOwnFiles()
    {
        mgr()->addMedalInfo(MedalInfo{16, picture(QStringLiteral("/pictures/medal/16.png")), QString()});
        mgr()->addCarInfo(CarInfo{16, picture(QStringLiteral("/pictures/car/16.png")), QString()});
        MedalInfo medal;
        CarInfo car;
        QTRY_VERIFY((mgr()->getMedalInfo(16, medal), mgr()->getCarInfo(16, car),
                     !medal.imagePath.isEmpty() && !car.imagePath.isEmpty()));
        QVERIFY(medal.imagePath != car.imagePath);
        QVERIFY(QFileInfo(medal.imagePath).absolutePath() == QFileInfo(car.imagePath).absolutePath());
        QVERIFY(contentOf(medal.imagePath) != contentOf(car.imagePath));
        QVERIFY(!QImage::fromData(contentOf(car.imagePath)).isNull());
    }

    void photosWhoseAddressesEndAlikeAreBothListed()
    {
        queueSingerPhotos(71, {picture(QStringLiteral("/pictures/photo/7.png")),
                               picture(QStringLiteral("/pictures/car/7.png"))});
        QTRY_COMPARE(mgr()->singerInfo(71).imagePaths.size(), 2);
        const QList<QString> paths = mgr()->singerInfo(71).imagePaths;
        QVERIFY(paths.at(0) != paths.at(1));
        QVERIFY(contentOf(paths.at(0)) != contentOf(paths.at(1)));
        // Every photo is on disk now: a later hover queues nothing.
        QVERIFY(mgr()->querySingerInfo(71));
        QCOMPARE(m_host.protocol()->queuedDownloads(), 0);
        QVERIFY(!m_host.protocol()->isDownloading());
    }

    // Photos are fetched one after the other; each completion belongs to the oldest
    // queued user.
    void photoCompletionsGoToTheOldestQueuedUser()
    {
        const std::uint32_t users[] = {61, 62, 63};
        for (const std::uint32_t uid : users)
            queueSingerPhotos(uid, {picture(QStringLiteral("/pictures/photo/%1_1.png").arg(uid))});
        QTRY_VERIFY(!m_host.protocol()->isDownloading() && m_host.protocol()->queuedDownloads() == 0);
        for (const std::uint32_t uid : users) {
            const QList<QString> paths = mgr()->singerInfo(uid).imagePaths;
            QCOMPARE(paths.size(), 1);
            QVERIFY2(QFileInfo(paths.first()).fileName()
                         == cacheFileNameForUrl(picture(QStringLiteral("/pictures/photo/%1_1.png").arg(uid))),
                     qPrintable(paths.first()));
        }
    }

    // What the downloader does with a completion whose stored file name is not the one
    // of its first picture: the same name in another case is that picture; any other
    // name belongs to another download, and the first picture is fetched again.
    void completionsAreMatchedByFileNameIgnoringCase_data()
    {
        QTest::addColumn<bool>("sameName");
        QTest::newRow("same name in capitals") << true;
        QTest::newRow("another name") << false;
    }

    void completionsAreMatchedByFileNameIgnoringCase()
    {
        QFETCH(bool, sameName);
        QTcpServer stalled; // accepts and never answers: the picture stays under way
        QVERIFY(stalled.listen(QHostAddress::LocalHost));
        const QString url = QStringLiteral("http://127.0.0.1:%1/pictures/medal/Medal16.png").arg(stalled.serverPort());
        CommonDownload* downloader = CommonDownload::instance();
        QSignalSpy done(downloader, &CommonDownload::downloadDoneSig);
        int requests = 0;
        const int observer = KTHttpManager::addRequestObserver(
            [&](const KTHttpRequest& request) { requests += request.url() == url ? 1 : 0; });
        QCOMPARE(downloader->getImgPath(0, QStringLiteral("medalImageSmall_16"), url), QString());
        QCOMPARE(requests, 1);

        // A completion of another request, answered from a stored file of that name.
        const QString name = sameName ? cacheFileNameForUrl(url).toUpper() : QStringLiteral("other");
        const QString folder = KTHttpManager::cacheFolderPath(glimmerix::pictureFolderName());
        QVERIFY(QDir().mkpath(folder));
        QFile stored(folder + name);
        QVERIFY(stored.open(QIODevice::WriteOnly) && stored.write("png") == 3);
        stored.close();
        auto* request = new KTHttpRequest(QStringLiteral("http://127.0.0.1:1/elsewhere.png"),
                                          glimmerix::pictureFolderName(), KTHttpRequest::PreferCache, false);
        request->setCacheFileName(name);
        QVERIFY(KTHttpManager::get(request, downloader, "onFileDownloadDone(bool)"));
        QTRY_VERIFY(sameName ? done.size() == 1 : requests == 2);
        KTHttpManager::removeRequestObserver(observer);

        if (sameName) {
            QCOMPARE(done.first().at(1).toString(), QStringLiteral("medalImageSmall_16"));
            QCOMPARE(done.first().at(3).toString(), folder + name);
            QCOMPARE(downloader->queueSize(), 0);
        } else {
            QCOMPARE(done.size(), 0);
            QCOMPARE(downloader->queueSize(), 1);
        }
    }

    // A successful completion of an obsolete response changes nothing: the first picture
    // stays queued and the downloader busy, for the HTTP manager to report that download
    // again. (The host kit's manager completes an obsolete response as a failure; another
    // host's may not, so the completion is sent here by hand.)
    void obsoleteResponseKeepsTheFirstPictureQueued()
    {
        QTcpServer stalled;
        QVERIFY(stalled.listen(QHostAddress::LocalHost));
        const QString url = QStringLiteral("http://127.0.0.1:%1/pictures/medal/16.png").arg(stalled.serverPort());
        CommonDownload* downloader = CommonDownload::instance();
        QSignalSpy done(downloader, &CommonDownload::downloadDoneSig);
        downloader->getImgPath(0, QStringLiteral("medalImageSmall_16"), url);
        downloader->getImgPath(0, QStringLiteral("medalImageSmall_17"), url + QStringLiteral("?17"));
        KTHttpResponse* response = nullptr;
        for (KTHttpResponse* pending : KTHttpManager::instance()->findChildren<KTHttpResponse*>())
            response = pending->url() == url ? pending : response;
        QVERIFY(response);
        KTHttpManager::cancel(response); // obsolete; its own completion comes from the event loop
        QVERIFY(response->isObsoleted());
        m_host.clearLogs();

        Q_EMIT response->finished(true);
        QCOMPARE(m_host.logCount(QStringLiteral("CommonDownload::onFileDownloadDone"),
                                 QStringLiteral("response is obsolete")),
                 1);
        QCOMPARE(downloader->queueSize(), 2);
        QVERIFY(downloader->isBusy());
        QCOMPARE(done.size(), 0);
        // The first picture is still the one the downloader waits for.
        QCOMPARE(downloader->getImgPath(0, QStringLiteral("medalImageSmall_16"), url), QString());
        QCOMPARE(downloader->queueSize(), 2);
    }

    // Queueing a whole answer's pictures takes time linear in their number: per picture,
    // eight times as many take at most four times as long (a queue that searches itself
    // takes eight times). Timed without logging, whose one line per picture is linear
    // anyway; the best of three interleaved runs of each size.
    void queueingIsLinear_data()
    {
        QTest::addColumn<bool>("photos");
        QTest::newRow("a singer answer's photos") << true;
        QTest::newRow("a noble answer's medals") << false;
    }

    void queueingIsLinear()
    {
        QFETCH(bool, photos);
        constexpr int kSmall = 4096;
        constexpr int kLarge = 8 * kSmall;
        qint64 best[2] = {std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::max()};
        for (int round = 0; round < 3; ++round) {
            for (const int count : {kSmall, kLarge}) {
                const qint64 nanoseconds = photos ? queuePhotos(count) : queueMedals(count);
                QVERIFY2(nanoseconds > 0, "a picture was queued twice or not at all");
                best[count == kLarge] = qMin(best[count == kLarge], nanoseconds);
            }
        }
        const double ratio = (double(best[1]) / kLarge) / (double(best[0]) / kSmall);
        QVERIFY2(ratio < 4, qPrintable(QStringLiteral("%1 times the time per picture at eight times the pictures "
                                                      "(%2 ns and %3 ns in all)")
                                           .arg(ratio)
                                           .arg(best[0])
                                           .arg(best[1])));
    }
};

GLIMMERIX_TEST_MAIN(TestDownloads)
#include "tst_downloads.moc"
