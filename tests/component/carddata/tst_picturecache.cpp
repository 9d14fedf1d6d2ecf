// Downloaded pictures: the download queue, the file names taken from addresses and the
// cleaning of the cache folder.

#include "cardtestcase.h"
#include "glimmerixtestmain.h"

#include "commondownload.h"
#include "onaircardmgr.h"

#include "ktutility/appdatapath.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace cardtest;

namespace {

// Makes the file, or empties an existing one, and writes a single byte. QFile does not create
// parent folders, so the folder has to exist first; otherwise the open fails and the result is
// false.
bool touch(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("x") == 1;
}

} // namespace

class TestPictureCache : public CardTestCase
{
    Q_OBJECT

private Q_SLOTS:
    void downloaderQueue()
    {
        // The downloader is one shared instance, so entries left by an earlier test would be
        // counted in the queue sizes below. The test therefore starts from an idle queue.
        CommonDownload* downloader = CommonDownload::instance();
        QTRY_VERIFY(!downloader->isBusy()); // what earlier tests queued has failed by now
        const QString url = QStringLiteral("http://127.0.0.1:1/pictures/car/7.png");
        QCOMPARE(downloader->getImgPath(0, QStringLiteral("carImage_7"), url), QString());
        // Asking again for the same name and address adds no second entry, so the size stays 1.
        // The same name with a different address is an entry of its own, and an empty address is
        // not queued.
        QCOMPARE(downloader->getImgPath(0, QStringLiteral("carImage_7"), url), QString());
        QCOMPARE(downloader->queueSize(), 1);
        downloader->getImgPath(0, QStringLiteral("carImage_7"), url + QStringLiteral("?v=2"));
        QCOMPARE(downloader->queueSize(), 2);
        downloader->getImgPath(0, QStringLiteral("carImage_8"), QString());
        QCOMPARE(downloader->queueSize(), 2);
        // Connected before the event loop runs again, so that a completion reported from the loop
        // would be counted.
        QSignalSpy done(downloader, &CommonDownload::downloadDoneSig);
        QTRY_VERIFY(!downloader->isBusy()); // both fail: dropped, nothing signalled
        QCOMPARE(done.size(), 0);
        QCOMPARE(downloader->queueSize(), 0);
    }

    void fileNames_data()
    {
        // The name starts after the last slash or backslash and ends at the first dot after it:
        // medal_12.small.png gives medal_12. A dot in first place does not cut, so .hidden stays
        // whole. An address without a separator, or with its only separator at position 0, gives
        // an empty name.
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("name");
        QTest::newRow("extension cut at first dot") << "http://h/p/medal_12.small.png"
                                                    << "medal_12";
        QTest::newRow("backslash later") << "http://h/p\\x.png"
                                         << "x";
        QTest::newRow("ends with slash") << "http://h/p/"
                                         << "";
        QTest::newRow("no separator") << "medal.png"
                                      << "";
        QTest::newRow("separator at 0") << "/medal.png"
                                        << "";
        QTest::newRow("leading dot kept") << "http://h/.hidden"
                                          << ".hidden";
    }

    void fileNames()
    {
        QFETCH(QString, url);
        QFETCH(QString, name);
        QCOMPARE(fileNameFromUrl(url), name);
    }

    void cleaning()
    {
        // Stands for files the cleaning must not reach. The links made below point here, so a
        // removal that followed a link would delete keep.txt or inner.txt.
        QTemporaryDir outside;
        QVERIFY(outside.isValid());
        QVERIFY(touch(outside.filePath(QStringLiteral("keep.txt"))));
        QVERIFY(QDir(outside.path()).mkdir(QStringLiteral("d")));
        QVERIFY(touch(outside.filePath(QStringLiteral("d/inner.txt"))));

        // The path is joined to the folder names without a slash, so it has to end with one
        // itself.
        const QString root = KtUtility::AppDataPath::GetCachePath();
        QDir cache(root);
        // The public number of the logged-in user is not known: the folder is glimmeriximg/0.
        QVERIFY(cache.mkpath(QStringLiteral("glimmeriximg/0/sub")));
        QVERIFY(touch(root + QStringLiteral("glimmeriximg/0/a.png")));
        QVERIFY(touch(root + QStringLiteral("glimmeriximg/0/sub/b.png")));
        QVERIFY(
            QFile::link(outside.filePath(QStringLiteral("keep.txt")), root + QStringLiteral("glimmeriximg/0/link")));
        // A folder whose name goes on with digits alone is removed with all it holds. The trailing
        // letter in glimmeriximg12345a makes it a foreign folder, which stays.
        QVERIFY(cache.mkpath(QStringLiteral("glimmeriximg12345/deep")));
        QVERIFY(touch(root + QStringLiteral("glimmeriximg12345/deep/c.png")));
        QVERIFY(cache.mkpath(QStringLiteral("glimmeriximg12345a")));
        QVERIFY(QFile::link(outside.filePath(QStringLiteral("d")), root + QStringLiteral("glimmeriximg999")));

        OnAirCardMgr::_cleanImageCache();

        QVERIFY(!QFileInfo::exists(root + QStringLiteral("glimmeriximg/0/a.png")));
        QVERIFY(QFileInfo::exists(root + QStringLiteral("glimmeriximg/0/sub/b.png"))); // sub-folders stay
        // Asks about the link itself. QFileInfo::exists follows links and would also answer false
        // for a link that is still there but whose target is gone.
        QVERIFY(!QFileInfo(root + QStringLiteral("glimmeriximg/0/link")).isSymLink());
        QVERIFY(QFileInfo::exists(root + QStringLiteral("glimmeriximg")));
        QVERIFY(!QFileInfo::exists(root + QStringLiteral("glimmeriximg12345")));
        QVERIFY(QFileInfo::exists(root + QStringLiteral("glimmeriximg12345a")));
        QVERIFY(!QFileInfo(root + QStringLiteral("glimmeriximg999")).isSymLink()); // the link went
        QVERIFY(QFileInfo::exists(outside.filePath(QStringLiteral("keep.txt"))));  // its targets stay
        QVERIFY(QFileInfo::exists(outside.filePath(QStringLiteral("d/inner.txt"))));
    }

    void cleaningNeverLeavesTheCachePath()
    {
        QTemporaryDir outside;
        QVERIFY(outside.isValid());
        QVERIFY(QDir(outside.path()).mkdir(QStringLiteral("0")));
        QVERIFY(touch(outside.filePath(QStringLiteral("0/precious.txt"))));
        const QString root = KtUtility::AppDataPath::GetCachePath();
        // An earlier test may have left a real folder of this name, and QFile::link fails when the
        // name is taken.
        QDir(root + QStringLiteral("glimmeriximg")).removeRecursively();
        QVERIFY(QFile::link(outside.path(), root + QStringLiteral("glimmeriximg")));

        OnAirCardMgr::_cleanImageCache();
        QVERIFY(QFileInfo::exists(outside.filePath(QStringLiteral("0/precious.txt"))));
        // Removes the link, not the folder it points to, so that later tests do not write through
        // it.
        QFile::remove(root + QStringLiteral("glimmeriximg"));
    }
};

GLIMMERIX_TEST_MAIN(TestPictureCache)
#include "tst_picturecache.moc"
