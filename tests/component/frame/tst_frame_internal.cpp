// The component frame from inside: glimmerix_component_core linked in, the host kit's
// services without its library loader.

#include "entryapi.h"
#include "glimmerixtestmain.h"
#include "logstream.h"
#include "modulemgr.h"

#include "getterlog.h"

#include "hostkit/hostkit.h"
#include "kivfw/kthttpmanager.h"

#include <QtTest>

#include <limits>

// Must match the definition by hand: a C linkage name carries no parameter types, so the linker
// would not notice a difference.
extern "C" KTRESULT createComInstance(const char* componentId, IUnk* outer, void** out);

namespace {

// Returns the entry object itself rather than one of its interfaces, or null if the call fails.
// The void pointer goes through IEntGlimmerix first: EntryApi is also a QObject, so a direct cast
// from void would skip the address adjustment between the two bases.
EntryApi* entryApi()
{
    void* out = nullptr;
    if (createComInstance(kEntGlimmerixComponentId, nullptr, &out) != KT_S_OK)
        return nullptr;
    return static_cast<EntryApi*>(static_cast<IEntGlimmerix*>(out));
}

// Reads by length and not up to the terminator, which is why the tests below check the terminator
// separately.
QString textOf(const LogStream& stream)
{
    return QString::fromUtf16(stream.text(), stream.length());
}

} // namespace

class TestFrameInternal : public QObject
{
    Q_OBJECT

private:
    // Shared by all functions. A service taken out of its root by a test has to be put back for
    // the next one.
    HostKit m_host;

    // The root every function but load starts from: component information 7/3 and a
    // logged-in user with a 64-bit id.
    void prepareRoot()
    {
        m_host.root().setComponentInfo(7, 3);
        m_host.commonService().setUid(0x1234567890ULL);
    }

private Q_SLOTS:
    // load starts unloaded and loads; every other function starts loaded (the root
    // context, once stored, is never cleared: the getters without it are in
    // tst_frame_rootless) and without reports.
    void init()
    {
        // Compares with the slot's name as text, so renaming load means changing this string too.
        // Whether the component is loaded is read from the module manager, which exists between
        // onLoad and onUnLoad.
        const bool loading = qstrcmp(QTest::currentTestFunction(), "load") == 0;
        if (loading && ModuleMgr::instance())
            QVERIFY(entryApi()->onUnLoad(0));
        // Also runs before each data row, but loads only when needed: after
        // unloadDestroysTheModuleManager, for instance, the next function finds no manager and
        // loads again.
        if (!loading && !ModuleMgr::instance()) {
            prepareRoot();
            QVERIFY(entryApi()->onLoad(&m_host.root(), 0));
        }
        // Reports collect in the shared host, so those of an earlier function would spoil the
        // later checks for none or for an exact number.
        m_host.mainFrameService().clearReports();
    }

    void cleanupTestCase()
    {
        // What the component asked of HTTP (the level data of the logged-in user, photos) has
        // ended: a request still open when the application object goes leaves Qt's HTTP
        // objects behind.
        QTRY_COMPARE(KTHttpManager::instance()->pendingCount(), 0);
        // Comes after the wait, so no request is open when the component is unloaded.
        if (ModuleMgr::instance())
            entryApi()->onUnLoad(0);
    }

    void load()
    {
        prepareRoot();
        EntryApi* entry = entryApi();
        QVERIFY(entry);
        QCOMPARE(entry->metaObject()->className(), "EntryApi");
        // Asked by interface name, the meta-object system has to return the address of the
        // IEntGlimmerix part, which need not be the address of the object.
        QCOMPARE(entry->qt_metacast("IEntGlimmerix"), static_cast<void*>(static_cast<IEntGlimmerix*>(entry)));
        QVERIFY(entry->onLoad(&m_host.root(), 0));
        QCOMPARE(EntryApi::comRoot(), static_cast<IKTComRoot*>(&m_host.root()));
        // The three values are what prepareRoot gave the root, 7 and 3, and the id the entry was
        // created with.
        QCOMPARE(entry->componentId(), 7u);
        QCOMPARE(entry->componentVersion(), 3u);
        QCOMPARE(entry->componentName(), QByteArray("com.zq.entglimmerix"));
    }

    // A null QString() expects silence. With their service gone, the channel info and mic queue
    // getters log a line, while the user list, buddy list and UI creator getters just answer
    // nothing.
    void gettersWithRoot_data()
    {
        QTest::addColumn<QByteArray>("getter");
        QTest::addColumn<QString>("text");

        // With the channel, buddy and UI creator services withheld.
        QTest::newRow("channel info") << QByteArray("getchannelInfo")
                                      << QStringLiteral("IZQChannelInfomationPtr is null");
        QTest::newRow("user list") << QByteArray("getChannelUserListPtr") << QString();
        QTest::newRow("mic queue") << QByteArray("getChannelMaiXuListPtr")
                                   << QStringLiteral("IZQChannelMaiXuListPtr is null");
        QTest::newRow("buddy list") << QByteArray("getBuddyListPtr") << QString();
        QTest::newRow("ui creator") << QByteArray("getUICreatorPtr") << QString();
    }
    void gettersWithRoot()
    {
        QFETCH(QByteArray, getter);
        QFETCH(QString, text);
        const char* const withheld[] = {kChannelServiceId, kImGroupServiceId, kCommonComponentLevelServiceId};
        std::vector<comptr<IUnk>> kept;
        // The references in kept hold the services while the root is without them, and kept[i]
        // belongs to withheld[i], which the loop that restores them relies on.
        for (const char* id : withheld) {
            kept.push_back(m_host.root().service(id));
            m_host.root().removeService(id);
        }
        // A failed check inside the helper returns from the helper only, so the services are put
        // back in either case.
        checkGetterLog(m_host.logs(), getter, text);
        for (std::size_t i = 0; i < kept.size(); ++i)
            m_host.root().setService(withheld[i], kept[i]);
    }

    // The getter may keep just the one reference it hands out: the count is one higher while the
    // result lives and back to its start after the inner scope. A temporary that was not released
    // would leave it higher.
    void getterReleasesItsTemporaries()
    {
        const int before = m_host.commonService().refCount();
        {
            const auto authentication = EntryApi::getAuthenticationPtr();
            QVERIFY(authentication);
            QCOMPARE(m_host.commonService().refCount(), before + 1);
        }
        QCOMPARE(m_host.commonService().refCount(), before);
    }

    void loadReportRecord()
    {
        EntryApi* entry = entryApi();
        m_host.mainFrameService().clearReports();
        m_host.logs().clear();
        entry->reportLoadComState(false);
        entry->reportLoadComState(true);

        const auto& reports = m_host.mainFrameService().reports();
        QCOMPARE(reports.size(), std::size_t(2));
        // The failure record, with numbers in little-endian order: id 7 and version 3 in four
        // bytes each, a two-byte length 0x13 = 19, the 19 characters of the name without a
        // terminator, the four-byte result 0x321 = 801, and two zero bytes. That makes 4 + 4 + 2 +
        // 19 + 4 + 2 = 35 bytes.
        const QByteArray failure = QByteArray::fromHex("07000000"
                                                       "03000000"
                                                       "1300")
                                 + "com.zq.entglimmerix"
                                 + QByteArray::fromHex("21030000"
                                                       "0000");
        QCOMPARE(failure.size(), 35);
        QCOMPARE(reports[0].bytes, failure);
        QCOMPARE(reports[0].kind, 1u);
        QCOMPARE(reports[0].tag, std::wstring(L"ZUB"));
        QCOMPARE(reports[0].category, 30u);
        // The result starts at 4 + 4 + 2 + 19 = 29. Success is 0x320 = 800, one less than the
        // failure value. A name of another length would move this offset.
        QCOMPARE(reports[1].bytes.mid(29, 4), QByteArray::fromHex("20030000"));
        QCOMPARE(m_host.logs().count(QStringLiteral("EntryApi::reportLoadComState"),
                                     QStringLiteral("report 'load component failed'")),
                 1);
        QCOMPARE(m_host.logs().count(QStringLiteral("EntryApi::reportLoadComState"),
                                     QStringLiteral("report 'load component success'")),
                 1);

        // Without component information: zero id and version, empty name.
        QCOMPARE(EntryApi::buildLoadRecord(0, 0, QByteArray(), false), QByteArray::fromHex("00000000"
                                                                                           "00000000"
                                                                                           "0000"
                                                                                           "21030000"
                                                                                           "0000"));
    }

    // Without the service, or with the service but without its report interface, nothing
    // is sent (the line is still logged); with both, exactly one report.
    void reportNeedsTheDataReportService()
    {
        EntryApi* entry = entryApi();
        HostMainFrameService& mainFrame = m_host.mainFrameService();
        mainFrame.clearReports();
        m_host.logs().clear();
        // Holds the service while the root is without it, so that the same object can be put back.
        // That happens before the check, which would leave the function if it failed.
        const comptr<IUnk> service = m_host.root().service(kMainFrameServiceId);
        m_host.root().removeService(kMainFrameServiceId);
        entry->reportLoadComState(false);
        m_host.root().setService(kMainFrameServiceId, service);
        QVERIFY(mainFrame.reports().empty());

        mainFrame.setWithheld(IZQDataReport_UUID, true);
        entry->reportLoadComState(false);
        mainFrame.setWithheld(IZQDataReport_UUID, false);
        QVERIFY(mainFrame.reports().empty());
        // Both attempts logged their line although neither sent anything, so the line tells that a
        // report was tried, not that it went out.
        QCOMPARE(m_host.logs().count(QStringLiteral("EntryApi::reportLoadComState"),
                                     QStringLiteral("report 'load component failed'")),
                 2);

        // The same call with everything back in place, which shows that the two silent attempts
        // were due to what was withheld.
        entry->reportLoadComState(false);
        QCOMPARE(mainFrame.reports().size(), std::size_t(1));
        mainFrame.clearReports();
    }

    void moduleManagerAccessors()
    {
        ModuleMgr* first = ModuleMgr::instance();
        QVERIFY(first);
        // With a manager already there, createInstance keeps it: pointers handed out earlier stay
        // valid.
        ModuleMgr::createInstance(entryApi());
        QCOMPARE(ModuleMgr::instance(), first);
        QVERIFY(first->getGlimmerixHandle());
        QVERIFY(first->getOnAirCardMgr());

        // The id needs more than 32 bits. Cut to 32 it would read 0x34567890, so a narrowing
        // anywhere on the way would show here.
        QCOMPARE(first->getMyUid(), UID_T(0x1234567890ULL));
        QCOMPARE(first->getImid(5), qint64(0));

        m_host.logs().clear();
        QCOMPARE(first->getCurrentMaixuUid(), UID_T(0));

        const comptr<IUnk> common = m_host.root().service(kCommonServiceId);
        m_host.root().removeService(kCommonServiceId);
        m_host.logs().clear();
        QCOMPARE(first->getMyUid(), UID_T(0));
        // Asked twice on purpose of the count below: the missing service is logged for each call,
        // not just for the first.
        QCOMPARE(first->getMyUid(), UID_T(0));
        QCOMPARE(m_host.logs().count(QStringLiteral("ModuleMgr::getMyUid"),
                                     QStringLiteral("IZQAuthenticationPtr is null, return 0")),
                 2);
        m_host.root().setService(kCommonServiceId, common);
    }

    void moduleManagerOpenUrl()
    {
        ModuleMgr* moduleMgr = ModuleMgr::instance();
        QVERIFY(moduleMgr);
        // Counted from here, as the list of opened addresses is shared and not cleared between
        // functions.
        const int before = m_host.openedUrls().size();
        moduleMgr->openUrl(QStringLiteral("http://example.invalid/page"), true);
        QCOMPARE(m_host.openedUrls().size(), before); // the logged-in jump never opens directly
        moduleMgr->openUrl(QStringLiteral("http://example.invalid/page"), false);
        QCOMPARE(m_host.openedUrls().size(), before + 1);
        QCOMPARE(m_host.openedUrls().last(), QStringLiteral("http://example.invalid/page"));
    }

    void unloadDestroysTheModuleManager()
    {
        QVERIFY(entryApi()->onUnLoad(0));
        QVERIFY(!ModuleMgr::instance());
        ModuleMgr::destroyInstance(); // none: nothing happens
        QVERIFY(!ModuleMgr::instance());
        // Without a manager the entry counts as unloaded, and a further unload answers false. The
        // next init loads the component again.
        QVERIFY(!entryApi()->onUnLoad(0));
        QVERIFY(m_host.mainFrameService().reports().empty());
    }

    // Capacity counts characters without the terminator. It starts at 511, and each growth takes
    // it from n to 2n + 1: 511, 1023, 2047. One append may need several growths, so 1024
    // characters go straight to 2047. Two pieces of 600 make 1200, which is over 1023 and also
    // ends at 2047, while 300 + 300 = 600 grows once.
    void logStreamGrowth_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        QTest::addColumn<quint32>("capacity");

        QTest::newRow("fits inline") << 511 << 0 << 511u;
        QTest::newRow("512") << 512 << 0 << 1023u;
        QTest::newRow("600") << 600 << 0 << 1023u;
        QTest::newRow("1023") << 1023 << 0 << 1023u;
        QTest::newRow("1024") << 1024 << 0 << 2047u;
        QTest::newRow("1500") << 1500 << 0 << 2047u;
        QTest::newRow("grown twice") << 600 << 600 << 2047u;
        QTest::newRow("inline then grown") << 300 << 300 << 1023u;
    }

    void logStreamGrowth()
    {
        QFETCH(int, first);
        QFETCH(int, second);
        QFETCH(quint32, capacity);

        LogStream stream(kLogModule, 1, __FILE__, __LINE__, "Test::growth");
        // Different letters for the two pieces, so text lost or misplaced when the second piece
        // makes the line grow shows in the comparison.
        stream << QString(first, u'a') << QString(second, u'b');
        QCOMPARE(stream.capacity(), capacity);
        QCOMPARE(stream.length(), quint32(first + second));
        QCOMPARE(textOf(stream), QString(first, u'a') + QString(second, u'b'));
        // Holds for a full line as well: with 511 or 1023 characters the terminator sits at the
        // index equal to the capacity, so the buffer is one character larger than the capacity
        // says.
        QCOMPARE(stream.text()[stream.length()], u'\0');
    }

    void logStreamFormats()
    {
        LogStream stream(kLogModule, 1, __FILE__, __LINE__, "Test::formats");
        stream << std::numeric_limits<UID_T>::max() << "|" << std::numeric_limits<std::uint32_t>::max() << "|"
               << std::numeric_limits<std::int32_t>::min() << "|" << true << "|" << false << "|";
        // Only two values are tried, and they show that this is no test for nonzero: 2 is written
        // as false, 1 as true.
        stream.appendBool(2);
        stream << "|";
        stream.appendBool(1);
        // The null narrow and wide pointers add nothing, so the expected text goes from the bar
        // straight to the first letter.
        stream << "|" << static_cast<const char*>(nullptr) << static_cast<const wchar_t*>(nullptr) << L"ü" << u"ß"
               << std::string("é") << QByteArray("x") << qint64(-5) << "|" << std::numeric_limits<qint64>::min() << "|"
               << 0u;
        QCOMPARE(textOf(stream), QString::fromUtf8("18446744073709551615|4294967295|-2147483648|true|false|false|true|"
                                                   "üßéx-5|-9223372036854775808|0"));
    }

    // Narrow text reads as the locale's 8-bit encoding reads it, whether the ASCII before
    // the first other byte fills whole vector steps, part of one, or grows the line.
    void logStreamNarrowText_data()
    {
        QTest::addColumn<QByteArray>("prefix"); // appended first, as a literal would be
        QTest::addColumn<QByteArray>("text");

        QTest::newRow("short ASCII") << QByteArray() << QByteArray("uid = ");
        // A step is 16 bytes, so 51 = 3 * 16 + 3 leaves a rest of three.
        QTest::newRow("ASCII of three steps and a rest") << QByteArray() << QByteArray(51, 'a');
        // 500 characters still fit the inline 511. The next 600 make 1100, which is more than the
        // 1023 of a single growth.
        QTest::newRow("ASCII that grows the line") << QByteArray(500, 'x') << QByteArray(600, 'b');
        QTest::newRow("UTF-8 after a whole step") << QByteArray() << QByteArray("0123456789abcdef\xc3\xa9t\xc3\xa9");
        // The literal is split after the escape because a hexadecimal escape takes all hex digits
        // that follow, and the next letters, c to f, are such digits.
        QTest::newRow("UTF-8 inside a step") << QByteArray("pre ")
                                             << QByteArray("ab\xe5\x85\xac"
                                                           "cdefghijklmnopq");
        QTest::newRow("invalid byte") << QByteArray() << QByteArray("0123456789abcdefg\xff");
        // The last byte announces a second one that does not come, so decoding must stop at the
        // end of the piece.
        QTest::newRow("sequence cut at the end") << QByteArray() << QByteArray("abc\xc3");
        // Pieces of 8 to 15 bytes take two overlapping steps, longer ones end with a step
        // that overlaps the one before: a byte of 0x80 or more in either is found.
        QTest::newRow("ASCII of 7") << QByteArray("x") << QByteArray("abcdefg");
        // The limits of the two-step case: with 8 bytes both steps read the same bytes, with 15
        // they cover 0 to 7 and 7 to 14 and share one. The row of 7 lies just below.
        QTest::newRow("ASCII of 8") << QByteArray("x") << QByteArray("abcdefgh");
        QTest::newRow("ASCII of 15") << QByteArray("x") << QByteArray("abcdefghijklmno");
        QTest::newRow("ASCII of 17") << QByteArray("x") << QByteArray("abcdefghijklmnopq");
        // The text has 11 bytes, so the second step covers 3 to 10 and only the first one sees the
        // two bytes at 1 and 2.
        QTest::newRow("UTF-8 in the first of two 8-byte steps") << QByteArray()
                                                                << QByteArray("a\xc3\xa9"
                                                                              "defghijk");
        // 13 letters and two more bytes: these lie at 13 and 14, which only the second step, 7 to
        // 14, reaches.
        QTest::newRow("UTF-8 at the end of 15 bytes") << QByteArray() << QByteArray("abcdefghijklm\xc3\xa9");
        // The character straddles the steps: its first byte, at 31, ends the second whole step,
        // and its second, at 32, is reached only by the overlapping last step, 17 to 32.
        QTest::newRow("UTF-8 at the end of 33 bytes") << QByteArray() << QByteArray(31, 'a') + "\xc3\xa9";
    }

    void logStreamNarrowText()
    {
        QFETCH(QByteArray, prefix);
        QFETCH(QByteArray, text);
        LogStream stream(kLogModule, 1, __FILE__, __LINE__, "Test::narrow");
        stream << prefix << text;
        // Decoding both pieces joined equals decoding them one by one only because each prefix is
        // plain ASCII and cannot end inside a character.
        QCOMPARE(textOf(stream), QString::fromLocal8Bit(prefix + text));
        QCOMPARE(stream.text()[stream.length()], u'\0');
    }

    // Numbers of every width, written two digits a step, whether the line has room for
    // the fixed-size copy or is about to grow.
    void logStreamNumbers_data()
    {
        QTest::addColumn<int>("before"); // characters already in the line
        QTest::addColumn<qint64>("value");

        QTest::newRow("0") << 0 << qint64(0);
        QTest::newRow("9") << 0 << qint64(9);
        QTest::newRow("10") << 0 << qint64(10);
        QTest::newRow("-7") << 0 << qint64(-7);
        QTest::newRow("100") << 0 << qint64(100);
        QTest::newRow("12345") << 0 << qint64(12345);
        QTest::newRow("999999") << 0 << qint64(999999);
        QTest::newRow("-1000001") << 0 << qint64(-1000001);
        QTest::newRow("most negative") << 0 << std::numeric_limits<qint64>::min();
        // The number has 20 characters, and 500 + 20 is more than the inline 511, so the line has
        // to grow for it.
        QTest::newRow("at the inline end") << 500 << std::numeric_limits<qint64>::min();
        // Leaves exactly 24 characters free, the size of the fixed copy. The next row leaves 23.
        // The number itself takes 10 and would fit in both, so just the way it is written differs,
        // not the result.
        QTest::newRow("just room for the copy") << int(LogStream::kInlineSize - 1 - 24) << qint64(-123456789);
        QTest::newRow("one short of the copy") << int(LogStream::kInlineSize - 1 - 23) << qint64(-123456789);
        // Two characters are free and the number needs four.
        QTest::newRow("grows the line") << int(LogStream::kInlineSize - 3) << qint64(4567);
    }

    void logStreamNumbers()
    {
        QFETCH(int, before);
        QFETCH(qint64, value);
        LogStream stream(kLogModule, 1, __FILE__, __LINE__, "Test::numbers");
        // The second form takes the same bits as unsigned, so a negative value wraps to 20 digits:
        // -7 becomes 18446744073709551609.
        stream << QString(before, u'n') << value << "|" << quint64(value);
        QCOMPARE(textOf(stream),
                 QString(before, u'n') + QString::number(value) + u'|' + QString::number(quint64(value)));
        QCOMPARE(stream.text()[stream.length()], u'\0');
    }

    void logLineDelivery()
    {
        m_host.logs().clear();
        // Names the line right below, so the GLOG statement has to follow directly. Anything put
        // between the two breaks the comparison of line numbers.
        const int line = __LINE__ + 1;
        GLOG(2, "Test::delivery") << "uid " << UID_T(9);
        GLOG_MODULE("CGlimmerixProtocol_UnpackError", 1, "Test::module") << "x";

        const auto& lines = m_host.logs().lines();
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0].level, std::uint16_t(2));
        QCOMPARE(lines[0].module, QStringLiteral("entglimmerix"));
        QCOMPARE(lines[0].tag, QStringLiteral("Test::delivery"));
        QCOMPARE(lines[0].text, QStringLiteral("uid 9"));
        QCOMPARE(lines[0].line, std::uint16_t(line));
        QVERIFY(lines[0].file.endsWith(QLatin1String("tst_frame_internal.cpp")));
        // With the component linked in, the reported file is the test program and not the shared
        // library that tst_entry sees.
        QCOMPARE(lines[0].libraryFileName, QStringLiteral("tst_frame_internal"));
        QCOMPARE(lines[1].module, QStringLiteral("CGlimmerixProtocol_UnpackError"));
    }

    // Switching a level off does not drop its lines: the line still arrives with its tag and
    // level, but without text.
    void disabledLevelDeliversAnEmptyLine()
    {
        KtLog::setLevelEnabled(2, false);
        m_host.logs().clear();
        GLOG(2, "Test::disabled") << "hidden " << 5u << QString(2000, u'x');
        GLOG(1, "Test::enabled") << "shown";
        // The levels are switched through static functions, outside this object, so they are put
        // back before the first check that could leave the function.
        KtLog::enableAllLevels();

        const auto& lines = m_host.logs().lines();
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0].tag, QStringLiteral("Test::disabled"));
        QCOMPARE(lines[0].level, std::uint16_t(2));
        QVERIFY(lines[0].text.isEmpty());
        QCOMPARE(lines[1].text, QStringLiteral("shown"));
    }
};

GLIMMERIX_TEST_MAIN(TestFrameInternal)
#include "tst_frame_internal.moc"
