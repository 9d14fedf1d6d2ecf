// The base library's log file: written in blocks, every line kept, in order.

#include "ktbase/logsink.h"

#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

class TestLogFile : public QObject
{
    Q_OBJECT

private:
    static QStringList linesOf(const QString& path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return QStringList();
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // Each function logs into a folder of its own, and leaves the log without a folder
    // however it ends.
    std::unique_ptr<QTemporaryDir> m_folder;

private Q_SLOTS:
    void init()
    {
        m_folder = std::make_unique<QTemporaryDir>();
        QVERIFY(m_folder->isValid());
        KtLog::setLogFolder(m_folder->path());
    }

    void cleanup()
    {
        KtLog::setLogFolder(QString());
        m_folder.reset();
    }

    // A line is not a write: a hundred lines in a row wait in the buffer until a
    // flush, and then every one of them is there, in order, with one conversion of
    // its text (a character outside the basic plane survives it).
    void linesAreWrittenInBlocks()
    {
        const QString path = KtLog::logFilePath();
        for (int i = 0; i < 100; ++i) {
            const std::u16string text = u"line " + QString::number(i).toStdU16String() + u" \U0001F600";
            DoLog2(1, "mod", "file.cpp", static_cast<std::uint16_t>(i), "A::b", text.c_str(), "libx.so");
        }
        QVERIFY(linesOf(path).size() < 100);
        KtLog::flush();
        const QStringList lines = linesOf(path);
        QCOMPARE(lines.size(), 100);
        for (int i = 0; i < 100; ++i) {
            QVERIFY2(lines.at(i).endsWith(QStringLiteral(" [1] mod A::b file.cpp:%1 line %1 ").arg(i)
                                          + QString::fromUtf8("\xF0\x9F\x98\x80") + QStringLiteral(" (libx.so)")),
                     qPrintable(lines.at(i)));
        }
        // yyyy-MM-ddTHH:mm:ss.zzz, local time
        QVERIFY(QDateTime::fromString(lines.first().left(23), Qt::ISODateWithMs).isValid());

        // Changing the folder writes what was buffered first.
        DoLog2(1, "mod", "file.cpp", 1, "A::b", u"last", "libx.so");
        KtLog::setLogFolder(QString());
        QCOMPARE(linesOf(path).size(), 101);
    }

    // Blocks come back to be filled again while others are written: thousands of lines
    // over several blocks, one of them larger than a block, all arrive whole and in order.
    void linesOverManyBlocksKeepTheirOrder()
    {
        constexpr int kLines = 20000;
        constexpr int kLarge = 9000;
        const std::u16string filler(150, u'f');
        const std::u16string large(1200 * 1024, u'L');
        for (int i = 0; i < kLines; ++i) {
            const std::u16string text = QString::number(i).toStdU16String() + u" " + (i == kLarge ? large : filler);
            DoLog2(1, "mod", "file.cpp", 1, "A::b", text.c_str(), "libx.so");
        }
        KtLog::flush();
        const QStringList lines = linesOf(KtLog::logFilePath());
        QCOMPARE(lines.size(), kLines);
        for (int i = 0; i < kLines; ++i) {
            const QString expected = QStringLiteral(" file.cpp:1 %1 ").arg(i)
                                   + QString::fromStdU16String(i == kLarge ? large : filler)
                                   + QStringLiteral(" (libx.so)");
            if (!lines.at(i).endsWith(expected))
                QFAIL(qPrintable(QStringLiteral("line %1: %2").arg(i).arg(lines.at(i).left(120))));
        }
    }

    // A line's names need not be literals: a buffer that holds a new name for each line
    // gives every line its own (nothing may be kept by the buffer's address), and a
    // non-ASCII text beside ASCII ones comes out whole.
    void namesInAReusedBufferAreEachWritten()
    {
        constexpr int kLines = 3000;
        char tag[32];
        char module[32];
        for (int i = 0; i < kLines; ++i) {
            std::snprintf(tag, sizeof tag, "Tag::n%d", i);
            std::snprintf(module, sizeof module, "mod%d", i % 3);
            const char16_t* text = i % 2 == 0 ? u"plain" : u"\u6B4C\u624B";
            DoLog2(1, module, "file.cpp", 1, tag, text, i == 7 ? nullptr : "libx.so");
        }
        KtLog::flush();
        const QStringList lines = linesOf(KtLog::logFilePath());
        QCOMPARE(lines.size(), kLines);
        for (int i = 0; i < kLines; ++i) {
            const QString text = i % 2 == 0 ? QStringLiteral("plain") : QString::fromUtf8("\xE6\xAD\x8C\xE6\x89\x8B");
            const QString expected = QStringLiteral(" [1] mod%1 Tag::n%2 file.cpp:1 %3 (%4)")
                                         .arg(i % 3)
                                         .arg(i)
                                         .arg(text, i == 7 ? QString() : QStringLiteral("libx.so"));
            if (!lines.at(i).endsWith(expected))
                QFAIL(qPrintable(QStringLiteral("line %1: %2").arg(i).arg(lines.at(i))));
        }
    }

    // Threads that log at once, over many blocks, while another flushes: every line is
    // kept whole, and each thread's lines keep their order.
    void linesOfManyThreadsAreAllKept()
    {
        constexpr int kThreads = 6;
        constexpr int kLines = 12000; // each about 250 bytes in its block: several blocks in all
        const std::u16string filler(150, u'f');
        std::atomic<int> running{kThreads};
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([t, &filler, &running] {
                for (int i = 0; i < kLines; ++i) {
                    const std::u16string text = u"t" + QString::number(t).toStdU16String() + u" "
                                              + QString::number(i).toStdU16String() + u" " + filler;
                    DoLog2(1, "mod", "file.cpp", static_cast<std::uint16_t>(t), "A::b", text.c_str(), "libx.so");
                }
                --running;
            });
        }
        while (running.load() != 0)
            KtLog::flush();
        for (std::thread& thread : threads)
            thread.join();
        KtLog::flush();
        const QStringList lines = linesOf(KtLog::logFilePath());
        QCOMPARE(lines.size(), kThreads * kLines);
        std::vector<int> next(kThreads, 0);
        const QString tail = QStringLiteral(" ") + QString::fromStdU16String(filler) + QStringLiteral(" (libx.so)");
        for (const QString& line : lines) {
            const int at = line.indexOf(QStringLiteral(" file.cpp:"));
            QVERIFY2(at > 0 && line.endsWith(tail), qPrintable(line.left(120)));
            const QStringList words = line.mid(at + 10).split(QLatin1Char(' '));
            const int t = words.at(0).toInt();
            QVERIFY2(t >= 0 && t < kThreads && words.at(1) == QStringLiteral("t%1").arg(t), qPrintable(line.left(120)));
            QCOMPARE(words.at(2).toInt(), next[std::size_t(t)]);
            ++next[std::size_t(t)];
        }
    }

    // A full block goes to the file without a flush, and so does the block of a line
    // larger than a block, at once: of such a line and 4 MiB of lines after it, all but
    // the block being filled (at most 2 MiB) reach the file.
    void fullBlocksAreWrittenWithoutAFlush()
    {
        const QString path = KtLog::logFilePath();
        const std::u16string large(3 * 1024 * 1024, u'L');
        DoLog2(1, "mod", "file.cpp", 1, "A::b", large.c_str(), "libx.so");
        const std::u16string text(200, u't');
        qint64 logged = qint64(large.size());
        while (logged < 4 * 1024 * 1024) {
            DoLog2(1, "mod", "file.cpp", 1, "A::b", text.c_str(), "libx.so");
            logged += 200 + 60;
        }
        QTRY_VERIFY(QFileInfo(path).size() >= logged - 2 * 1024 * 1024);
    }

    // The first line a second or more after the last block takes what is buffered to the
    // file with it, without a flush.
    void aLineAfterAQuietSecondTakesTheBlockAlong()
    {
        const QString path = KtLog::logFilePath();
        DoLog2(1, "mod", "file.cpp", 1, "A::b", u"first", "libx.so");
        QTest::qWait(1100);
        QCOMPARE(linesOf(path).size(), 0);
        DoLog2(1, "mod", "file.cpp", 2, "A::b", u"after a second", "libx.so");
        QTRY_COMPARE(linesOf(path).size(), 2);
    }

    // One line longer than the writer may fall behind (16 MiB) is still handed over
    // whole rather than waited on for ever.
    void aLineLongerThanTheBacklogIsWritten()
    {
        const std::u16string text(17 * 1024 * 1024, u'x');
        DoLog2(1, "mod", "file.cpp", 1, "A::b", text.c_str(), "libx.so");
        DoLog2(1, "mod", "file.cpp", 2, "A::b", u"next", "libx.so");
        KtLog::flush();
        const QStringList lines = linesOf(KtLog::logFilePath());
        QCOMPARE(lines.size(), 2);
        QVERIFY(lines.at(0).endsWith(QStringLiteral("file.cpp:1 ") + QString(qsizetype(text.size()), u'x')
                                     + QStringLiteral(" (libx.so)")));
        QVERIFY(lines.at(1).contains(QStringLiteral("file.cpp:2 next")));
    }

    // A folder that cannot be made (a file stands in its place) loses the file's lines,
    // not the observers'; the next folder is opened again.
    void aFolderThatCannotBeMadeDropsOnlyTheFileLines()
    {
        QFile blocker(m_folder->filePath(QStringLiteral("blocker")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        KtLog::setLogFolder(m_folder->filePath(QStringLiteral("blocker/log")));
        int seen = 0;
        const int id = KtLog::addObserver([&seen](const KtLog::LogLine&) { ++seen; });
        DoLog2(1, "mod", "file.cpp", 1, "A::b", u"lost", "libx.so");
        DoLog2(1, "mod", "file.cpp", 2, "A::b", u"lost too", "libx.so");
        KtLog::flush();
        QVERIFY(!QFileInfo::exists(KtLog::logFilePath()));

        KtLog::setLogFolder(m_folder->filePath(QStringLiteral("good")));
        DoLog2(1, "mod", "file.cpp", 3, "A::b", u"kept", "libx.so");
        KtLog::flush();
        KtLog::removeObserver(id);
        QCOMPARE(seen, 3);
        const QStringList lines = linesOf(KtLog::logFilePath());
        QCOMPARE(lines.size(), 1);
        QVERIFY(lines.at(0).contains(QStringLiteral("file.cpp:3 kept")));
    }

    // After the shut-down phase lines are still kept, written by the thread that logs.
    void linesAfterTheShutdownAreKept()
    {
        DoLog2(1, "mod", "file.cpp", 1, "A::b", u"before", "libx.so");
        KtLog::shutdown();
        QCOMPARE(linesOf(KtLog::logFilePath()).size(), 1);
        DoLog2(1, "mod", "file.cpp", 2, "A::b", u"after", "libx.so");
        KtLog::flush();
        const QStringList lines = linesOf(KtLog::logFilePath());
        QCOMPARE(lines.size(), 2);
        QVERIFY(lines.at(1).contains(QStringLiteral("file.cpp:2 after")));
    }
};

QTEST_GUILESS_MAIN(TestLogFile)
#include "tst_logfile.moc"
