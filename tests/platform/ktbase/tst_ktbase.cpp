// ktbase's name registry, log sink and performance log.

#include "ktbase/logsink.h"
#include "ktbase/nameregistry.h"
#include "ktbase/perflog.h"

#include <QtTest>

// Checks the mapping between names and 16-bit ids, the way of a log line from DoLog2() to the file
// and the observers, and the reports of timed scopes. Log levels, folder and observers are state
// of the whole process, not of this object. The functions that change them therefore put them back
// before they end, as later functions start from that state.
class TestKtBase : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void nameIdsAreStable()
    {
        const std::uint16_t nick = insert_name_id(L"strNickname");
        const std::uint16_t extent = insert_name_id(L"strPluginExtent");
        QVERIFY(nick != 0 && extent != 0);
        QVERIFY(nick != extent);
        // A repeated insert finds the existing id instead of making a new one; the next line shows
        // that case counts.
        QCOMPARE(insert_name_id(L"strNickname"), nick);
        QVERIFY(insert_name_id(L"strnickname") != nick);
        QCOMPARE(name_of_id(extent), std::wstring(L"strPluginExtent"));
        // 0 stands for no name, and 65535 has not been handed out here; both give an empty string
        // instead of failing.
        QCOMPARE(name_of_id(0), std::wstring());
        QCOMPARE(name_of_id(65535), std::wstring());
    }

    void logSinkWritesFileAndObservers()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        // The subfolder does not exist yet, so the sink has to create it.
        KtLog::setLogFolder(folder.filePath(QStringLiteral("nested")));

        QVector<KtLog::LogLine> seen;
        const int id = KtLog::addObserver([&](const KtLog::LogLine& line) { seen << line; });
        DoLog2(2, "mod", "file.cpp", 12, "A::b", u"h\u00e9llo", "libx.so");
        // Null names and a null text still make a line, which the observer receives with empty
        // text.
        DoLog2(1, nullptr, nullptr, 0, nullptr, nullptr, nullptr);
        KtLog::removeObserver(id);
        DoLog2(1, "mod", "file.cpp", 13, "A::b", u"after", "libx.so");
        // Leaving the folder writes out what is still buffered; the file is read below without a
        // flush.
        KtLog::setLogFolder(QString());

        QCOMPARE(seen.size(), 2);
        QCOMPARE(seen[0].level, std::uint16_t(2));
        QCOMPARE(seen[0].module, QStringLiteral("mod"));
        QCOMPARE(seen[0].file, QStringLiteral("file.cpp"));
        QCOMPARE(seen[0].line, std::uint16_t(12));
        QCOMPARE(seen[0].tag, QStringLiteral("A::b"));
        QCOMPARE(seen[0].text, QString::fromUtf8("héllo"));
        QCOMPARE(seen[0].libraryFileName, QStringLiteral("libx.so"));
        QVERIFY(seen[1].text.isEmpty());

        QFile file(folder.filePath(QStringLiteral("nested/ktlog.txt")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString written = QString::fromUtf8(file.readAll());
        QVERIFY(written.contains(QString::fromUtf8("A::b file.cpp:12 héllo")));
        QVERIFY(written.contains(QStringLiteral("after")));
    }

    void disabledLevelsReachOnlyAllLevelObservers()
    {
        KtLog::setFileEnabled(false);
        KtLog::setLevelEnabled(2, false);
        int enabledOnly = 0;
        int allLevels = 0;
        const int a = KtLog::addObserver([&](const KtLog::LogLine&) { ++enabledOnly; });
        const int b = KtLog::addObserver([&](const KtLog::LogLine&) { ++allLevels; }, KtLog::ObserverScope::AllLevels);
        DoLog2(2, "mod", "f.cpp", 1, "A::b", u"", "lib");
        DoLog2(1, "mod", "f.cpp", 2, "A::b", u"x", "lib");
        KtLog::removeObserver(b);
        KtLog::removeObserver(b); // a second removal changes nothing
        DoLog2(2, "mod", "f.cpp", 3, "A::b", u"", "lib");
        KtLog::removeObserver(a);
        KtLog::enableAllLevels();
        KtLog::setFileEnabled(true);
        // Of the calls at levels 2, 1 and 2, the plain observer gets the one at level 1. The other
        // gets the first two and is removed before the third.
        QCOMPARE(enabledOnly, 1);
        QCOMPARE(allLevels, 2);
    }

    // An observer may remove observers, itself included, while a scope is reported;
    // the scope still reaches every observer present when it ended.
    void perfScopeObserverMayRemoveObservers()
    {
        QStringList seen;
        // Declared before the observers because the first callback needs both ids, which are known
        // only after the registrations.
        int first = 0;
        int second = 0;
        first = CPerfLogProxy::addObserver([&](const char* scope, long long elapsedNs) {
            seen << QString::fromLatin1(scope);
            QVERIFY(elapsedNs >= 0);
            CPerfLogProxy::removeObserver(first);
            CPerfLogProxy::removeObserver(second);
        });
        second = CPerfLogProxy::addObserver([&](const char*, long long) { seen << QStringLiteral("second"); });
        {
            // The report comes when the scope ends at the brace. The first observer removes both,
            // yet the second still hears of this scope; the next scope reaches neither.
            CPerfLogProxy scope("Test::first");
        }
        {
            CPerfLogProxy scope("Test::second");
        }
        QCOMPARE(seen, QStringList({QStringLiteral("Test::first"), QStringLiteral("second")}));
    }

    void logLevelsAreSettable()
    {
        QVERIFY(IsLogLevelEnabled(1) && IsLogLevelEnabled(2));
        KtLog::setLevelEnabled(1, false);
        QVERIFY(!IsLogLevelEnabled(1));
        QVERIFY(IsLogLevelEnabled(2));
        KtLog::setLevelEnabled(1, true);
        QVERIFY(IsLogLevelEnabled(1));
        KtLog::setLevelEnabled(2, false);
        // Undoes the single switch-off above without naming the level.
        KtLog::enableAllLevels();
        QVERIFY(IsLogLevelEnabled(2));
    }
};

QTEST_GUILESS_MAIN(TestKtBase)
#include "tst_ktbase.moc"
