// The entry's getters before any load: the root context, once stored by the first
// onLoad, is never cleared, so this program never loads the component.

#include "entryapi.h"
#include "getterlog.h"
#include "glimmerixtestmain.h"

#include "hostkit/hostkit.h"

#include <QtTest>

class TestFrameRootless : public QObject
{
    Q_OBJECT

private:
    HostKit m_host;

private Q_SLOTS:
    void gettersWithoutRoot_data()
    {
        QTest::addColumn<QByteArray>("getter");
        QTest::addColumn<QString>("text"); // null: no line

        QTest::newRow("channel info") << QByteArray("getchannelInfo") << QString();
        QTest::newRow("authentication") << QByteArray("getAuthenticationPtr")
                                        << QStringLiteral("IZQAuthenticationPtr is null");
        QTest::newRow("user list") << QByteArray("getChannelUserListPtr")
                                   << QStringLiteral("IZQChannelUserListPtr is null");
        QTest::newRow("mic queue") << QByteArray("getChannelMaiXuListPtr") << QStringLiteral("IKTComRoot is null");
        QTest::newRow("on-air card") << QByteArray("getOnAirCardPtr") << QString();
    }

    void gettersWithoutRoot()
    {
        QFETCH(QByteArray, getter);
        QFETCH(QString, text);
        QVERIFY(!EntryApi::comRoot());
        checkGetterLog(m_host.logs(), getter, text);
    }
};

GLIMMERIX_TEST_MAIN(TestFrameRootless)
#include "tst_frame_rootless.moc"
