// ktutility's openUrl: only web addresses reach the browser.

#include "ktutility/system.h"

#include <QtTest>

class TestSystem : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void openUrlAcceptsOnlyWebAddresses_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("accepted");

        QTest::newRow("http") << QStringLiteral("http://example.com/a?b=1") << true;
        QTest::newRow("https") << QStringLiteral("https://example.com/") << true;
        // The scheme is matched without regard to case, and the observer still gets the address as
        // it was written.
        QTest::newRow("upper-case scheme") << QStringLiteral("HTTPS://Example.com") << true;
        QTest::newRow("javascript") << QStringLiteral("javascript:alert(1)") << false;
        QTest::newRow("file") << QStringLiteral("file:///etc/passwd") << false;
        QTest::newRow("ftp") << QStringLiteral("ftp://example.com/x") << false;
        QTest::newRow("custom handler") << QStringLiteral("steam://run/1") << false;
        QTest::newRow("no scheme") << QStringLiteral("www.example.com") << false;
        // A web scheme alone is not enough: the third slash starts the path, so the host is empty.
        QTest::newRow("no host") << QStringLiteral("http:///path") << false;
        QTest::newRow("empty") << QString() << false;
    }

    void openUrlAcceptsOnlyWebAddresses()
    {
        QFETCH(QString, url);
        QFETCH(bool, accepted);

        QStringList seen;
        // Starts as the opposite of the expected answer, so the last check fails if the observer
        // is never called.
        bool seenAccepted = !accepted;
        const int id = KtUtility::system::addOpenUrlObserver([&](const QString& address, bool ok) {
            seen << address;
            seenAccepted = ok;
            return true; // never start a browser here
        });
        const bool answer = KtUtility::system::openUrl(url.toStdWString());
        // Removed before the checks, because a failing QCOMPARE returns at once and would leave an
        // observer holding references to dead locals.
        KtUtility::system::removeOpenUrlObserver(id);

        QCOMPARE(answer, accepted);
        // Exactly one call is expected for refused addresses too; the empty one gives a list with
        // one empty string, not an empty list.
        QCOMPARE(seen, QStringList{url});
        QCOMPARE(seenAccepted, accepted);
    }
};

QTEST_GUILESS_MAIN(TestSystem)
#include "tst_system.moc"
