// The entry before any load: the root context, once stored by the first onLoad, is never
// cleared, and the host's component information, once read, stays; so this program never
// loads the component.

#include "entryapi.h"
#include "getterlog.h"
#include "glimmerixtestmain.h"

#include "hostkit/hostkit.h"

#include <QtTest>

extern "C" KTRESULT createComInstance(const char* componentId, IUnk* outer, void** out);
extern "C" const char entglimmerix_version[];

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

    // Before the host has told its id and version, a load report names the component's
    // own release: the version text a host reads, as major, minor and patch bytes.
    void versionBeforeTheHostGivesOne()
    {
        void* out = nullptr;
        QCOMPARE(createComInstance(kEntGlimmerixComponentId, nullptr, &out), KT_S_OK);
        const auto* entry = static_cast<EntryApi*>(static_cast<IEntGlimmerix*>(out));
        const QStringList parts = QString::fromLatin1(entglimmerix_version).split(QLatin1Char('.'));
        QCOMPARE(parts.size(), 3);
        const std::uint32_t release = (parts.at(0).toUInt() << 16) | (parts.at(1).toUInt() << 8) | parts.at(2).toUInt();
        QVERIFY(release != 0);
        QCOMPARE(entry->componentVersion(), release);
        QCOMPARE(entry->componentId(), 0u);
    }
};

GLIMMERIX_TEST_MAIN(TestFrameRootless)
#include "tst_frame_rootless.moc"
