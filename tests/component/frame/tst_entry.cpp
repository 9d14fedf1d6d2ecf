// The component as the host sees it: the real shared library, loaded by the host kit.

#include "glimmerixtestmain.h"
#include "hostkit/hostkit.h"
#include "kivfw/kthttpmanager.h"

#include "hostapi/serviceids.h"

#include <QtTest>

#include <string>

namespace {

// Any object to pass as the aggregation pointer.
class Outer : public ComObject<IZQAuthentication>
{
public:
    UID_T getUid() override { return 0; }
};

// A marker that is neither null nor a real object. An out pointer that still holds it was not
// written to, which a null start could not show, since null is itself an answer that
// queryInterface writes.
void* const kUntouched = reinterpret_cast<void*>(0x1);

} // namespace

class TestEntry : public QObject
{
    Q_OBJECT

private:
    // One host serves all functions of the class, so a setting changed by one test stays for the
    // next unless that test puts it back.
    HostKit m_host;

    // Null stands for any result but KT_S_OK, so callers check it before use. The address written
    // to out is read as an IUnk.
    IUnk* create()
    {
        void* out = nullptr;
        if (m_host.library().createComInstance("com.zq.entglimmerix", nullptr, &out) != KT_S_OK)
            return nullptr;
        return static_cast<IUnk*>(out);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The library has to be loaded here, ahead of init, which creates the entry before each
        // function and each data row.
        QVERIFY2(m_host.loadLibrary(QStringLiteral(GLIMMERIX_COMPONENT_PATH)),
                 qPrintable(m_host.library().errorString()));
        m_host.root().setComponentInfo(7, 3);
        m_host.commonService().setUid(42);
    }

    void cleanupTestCase()
    {
        // What the component asked of HTTP (the level data of the logged-in user, photos) has
        // ended: a request still open when the application object goes leaves Qt's HTTP
        // objects behind.
        QTRY_COMPARE(KTHttpManager::instance()->pendingCount(), 0);
    }

    // Every function starts with the entry created and ends with the component unloaded.
    void init() { QVERIFY(m_host.createEntry()); }
    // The result is not checked: functions that never load, or that have already unloaded, end
    // here too, and for them unloading answers false.
    void cleanup() { m_host.onUnLoad(); }

    // The rows fix the order of the checks as well as the codes: the id first, then aggregation,
    // then the out pointer. A wrong id with an outer object answers 0x80004005, and the right id
    // with both an outer object and a null out answers 0x80040110.
    void createComInstanceRefuses_data()
    {
        QTest::addColumn<QByteArray>("componentId");
        QTest::addColumn<bool>("withOuter");
        QTest::addColumn<bool>("withOut");
        QTest::addColumn<quint32>("expected");

        QTest::newRow("other case") << QByteArray("com.zq.EntGlimmerix") << false << true << 0x80004005u;
        QTest::newRow("longer") << QByteArray("com.zq.entglimmerix2") << false << true << 0x80004005u;
        QTest::newRow("empty") << QByteArray("") << false << true << 0x80004005u;
        QTest::newRow("null id") << QByteArray() << false << true << 0x80004005u;
        QTest::newRow("wrong id before aggregation") << QByteArray("x") << true << true << 0x80004005u;
        QTest::newRow("aggregation") << QByteArray("com.zq.entglimmerix") << true << true << 0x80040110u;
        QTest::newRow("aggregation before null out")
            << QByteArray("com.zq.entglimmerix") << true << false << 0x80040110u;
        QTest::newRow("null out") << QByteArray("com.zq.entglimmerix") << false << false << 0x80004003u;
    }

    void createComInstanceRefuses()
    {
        QFETCH(QByteArray, componentId);
        QFETCH(bool, withOuter);
        QFETCH(bool, withOut);
        QFETCH(quint32, expected);

        comptr<Outer> outer(new Outer);
        void* out = kUntouched;
        // constData() of a null QByteArray points to an empty string, so without the isNull()
        // choice the "null id" row would only repeat the "empty" row.
        const KTRESULT result =
            m_host.library().createComInstance(componentId.isNull() ? nullptr : componentId.constData(),
                                               withOuter ? outer.get() : nullptr, withOut ? &out : nullptr);
        QCOMPARE(static_cast<quint32>(result), expected);
        // A refusal leaves the caller's pointer as it was, unlike queryInterface, which sets it to
        // null.
        QCOMPARE(out, kUntouched);
    }

    void createComInstanceAnswersOneObject()
    {
        // A copy of the id in another buffer: compared by text, not by pointer.
        const std::string id = "com.zq.entglimmerix";
        void* first = kUntouched;
        void* second = kUntouched;
        QCOMPARE(m_host.library().createComInstance(id.c_str(), nullptr, &first), KT_S_OK);
        QCOMPARE(m_host.library().createComInstance(kEntGlimmerixComponentId, nullptr, &second), KT_S_OK);
        // Both pointers start from the same marker, so their comparison alone would also pass if
        // neither call had written anything.
        QVERIFY(first != nullptr && first != kUntouched);
        QCOMPARE(first, second);
        QCOMPARE(static_cast<IUnk*>(first)->reserved(), 0);
    }

    void queryInterface_data()
    {
        QTest::addColumn<QByteArray>("iid");
        QTest::addColumn<bool>("answered");

        QTest::newRow("IUnk") << QByteArray("IUnk_UUID") << true;
        QTest::newRow("IKTComponentEntry") << QByteArray("IKTComponentEntry_UUID") << true;
        QTest::newRow("IEntGlimmerix") << QByteArray("IEntGlimmerix_UUID") << true;
        QTest::newRow("other case") << QByteArray("iunk_uuid") << false;
        QTest::newRow("host interface") << QByteArray("IZQChannelInfomation_UUID") << false;
        QTest::newRow("empty") << QByteArray("") << false;
        QTest::newRow("null") << QByteArray() << false;
    }

    void queryInterface()
    {
        QFETCH(QByteArray, iid);
        QFETCH(bool, answered);

        IUnk* unknown = create();
        QVERIFY(unknown);
        void* out = kUntouched;
        QCOMPARE(unknown->queryInterface(iid.isNull() ? nullptr : iid.constData(), &out), answered);
        // An accepted id gives back the very address that was asked, so the three answered
        // interfaces share one pointer value. A refused id overwrites the marker with null.
        QCOMPARE(out, answered ? static_cast<void*>(unknown) : nullptr);
        // A known id is still refused when there is nowhere to write the answer.
        QVERIFY(!unknown->queryInterface(IUnk_UUID, nullptr));
    }

    // Only a build with the diagnostics interface answers it, with an object of its own.
    void diagnosticsOnlyInADiagnosticsBuild()
    {
        IUnk* unknown = create();
        QVERIFY(unknown);
        void* out = kUntouched;
        const bool built = GLIMMERIX_WITH_DIAGNOSTICS;
        QCOMPARE(unknown->queryInterface(QByteArray("IGlimmerixDiagnostics_UUID").constData(), &out), built);
        if (built)
            QVERIFY(out && out != kUntouched && out != static_cast<void*>(unknown));
        else
            QCOMPARE(out, nullptr);
    }

    void loadSendsNoReport()
    {
        // Cleared after init has created the entry, so that the counts below cover the load alone.
        m_host.logs().clear();
        QVERIFY(m_host.onLoad());
        QVERIFY(m_host.mainFrameService().reports().empty());
        // The text is matched as the component writes it, spelling included, here and in the lines
        // below. Correcting a word on one side only makes the count 0.
        QCOMPARE(m_host.logs().count(QStringLiteral("EntryApi::_getComponentInfo"),
                                     QStringLiteral("componnetinfo is inited success, id:7 version:3 "
                                                    "name:com.zq.entglimmerix")),
                 1);
        QCOMPARE(m_host.logs().count(QStringLiteral("EntryApi::onLoad"), QStringLiteral("on load entglimmerix ture")),
                 1);
        for (const KtLog::LogLine& line : m_host.logs().lines()) {
            QCOMPARE(line.module, QStringLiteral("entglimmerix"));
            QCOMPARE(line.libraryFileName, QStringLiteral("libentglimmerix.so"));
        }
    }

    void unloadTwice()
    {
        QVERIFY(m_host.onLoad());
        m_host.logs().clear();
        QVERIFY(m_host.onUnLoad());
        QCOMPARE(m_host.logs().count(QStringLiteral("EntryApi::onUnLoad"),
                                     QStringLiteral("entglimmerix unload sucess...")),
                 1);
        m_host.logs().clear();
        // The second unload answers false and stays silent, so the success line stands for a real
        // unload and not for each call.
        QVERIFY(!m_host.onUnLoad());
        QVERIFY(m_host.logs().lines().isEmpty());
    }

    // Each row takes away one of the two sources of component information. The load still succeeds
    // and logs a single line at level 2 that names the missing one.
    void missingComponentInfo_data()
    {
        QTest::addColumn<bool>("miscInfo");
        QTest::addColumn<bool>("level");
        QTest::addColumn<QString>("text");

        QTest::newRow("no version") << false << true << QStringLiteral("IKTComponentMiscInfoPtr get is null");
        QTest::newRow("no id") << true << false << QStringLiteral("IKTComponentLevelPtr get is null");
    }

    void missingComponentInfo()
    {
        QFETCH(bool, miscInfo);
        QFETCH(bool, level);
        QFETCH(QString, text);

        m_host.root().setComponentInfoAvailable(miscInfo, level);
        m_host.logs().clear();
        // The result is kept and the information made available again before the first check,
        // because a failed QVERIFY leaves the function at once and the later tests share this
        // host.
        const bool loaded = m_host.onLoad();
        m_host.root().setComponentInfoAvailable(true, true);
        QVERIFY(loaded);
        const auto lines = m_host.logs().withTag(QStringLiteral("EntryApi::_getComponentInfo"));
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines.first().text, text);
        QCOMPARE(lines.first().level, std::uint16_t(2));
        QVERIFY(m_host.onUnLoad());
    }
};

GLIMMERIX_TEST_MAIN(TestEntry)
#include "tst_entry.moc"
