// The HTTP side of the card data: the level reply, the logged-in jump address and the
// pages waiting for a ticket.

#include "cardtestcase.h"
#include "daylightsavingzone.h"
#include "glimmerixtestmain.h"

#include "entprotocol.h"
#include "networksettings.h"

#include <QSignalSpy>
#include <QtTest>

using namespace cardtest;

namespace {

// Sets environment variables (an empty value unsets) and puts back what was there.
class ScopedEnvironment
{
public:
    // Each variable is saved and then changed, one pair at a time. A name should appear only once
    // in the list: entries are put back in the order they were saved, so a second entry for the
    // same name would restore the value the first one had set.
    explicit ScopedEnvironment(const QList<QPair<const char*, QByteArray>>& values)
    {
        for (const auto& [name, value] : values) {
            // qgetenv gives an empty array both for a variable that is unset and for one set to
            // nothing, so presence is recorded separately. Without it the destructor could not
            // tell which of the two to restore.
            m_saved.append({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
            if (value.isEmpty())
                qunsetenv(name);
            else
                qputenv(name, value);
        }
    }
    ~ScopedEnvironment()
    {
        for (const Saved& saved : std::as_const(m_saved)) {
            if (saved.wasSet)
                qputenv(saved.name, saved.value);
            else
                qunsetenv(saved.name);
        }
    }

private:
    struct Saved
    {
        // Not owned and not copied: the string must outlive the object. Callers pass literals, or
        // the constData() of an array declared earlier in the same function, which is destroyed
        // later.
        const char* name;
        QByteArray value;
        bool wasSet;
    };
    QList<Saved> m_saved;
};

} // namespace

// Qt Test runs each slot once per row of the table built by its _data partner. The level reply is
// parsed by a free function, while the jump address and the ticket queue go through an EntProtocol
// made with null arguments. Log counts are taken from m_host, so tests that count lines clear its
// logs first.
class TestEntProtocol : public CardTestCase
{
    Q_OBJECT

private Q_SLOTS:
    void levelReplyWalk_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<bool>("singer");
        QTest::addColumn<uint>("minLevel");
        QTest::addColumn<uint>("maxLevel");
        QTest::addColumn<uint>("noble");
        QTest::addColumn<QString>("expire");

        // Wraps the members in a reply with result 0 and a single user node. They go in verbatim,
        // which lets a row choose their order, and the order matters because the parser stops part
        // way for a non-singer.
        const auto reply = [](const char* user, const char* fields) {
            return QStringLiteral("{\"result\":\"0\",\"levelOrderMap\":[{\"%1\":[{%2}]}]}")
                .arg(QLatin1String(user), QLatin1String(fields));
        };
        // The last columns are minLevel, maxLevel, noble and the date. The date loses its time and
        // its leading zeros: 2015-03-09 08:00:00 becomes 2015/3/9.
        QTest::newRow("simulator shape")
            << reply("12345", "\"noble\":\"3\",\"expire_date\":\"2015-03-09 08:00:00\",\"is_singer\":\"true\","
                              "\"max_level\":\"7\",\"min_level\":\"3\"")
            << true << true << 3u << 7u << 3u << "2015/3/9";
        QTest::newRow("result 1") << QStringLiteral("{\"result\":\"1\",\"levelOrderMap\":[]}") << false << true << 0u
                                  << 0u << 0u << "";
        // 123 is the beginning of the requested 12345. A node must match the whole uid, so nothing
        // is stored although the result is 0.
        QTest::newRow("other user node") << reply("123", "\"max_level\":\"7\"") << false << true << 0u << 0u << 0u
                                         << "";
        // The reply still counts as stored, but max_level comes after is_singer and stays 0
        // instead of 20.
        QTest::newRow("non-singer first")
            << reply("12345", "\"is_singer\":\"false\",\"max_level\":\"20\"") << true << false << 0u << 0u << 0u << "";
        // The walk stops at a non-singer: what follows is not read, whatever it is.
        QTest::newRow("non-singer, then a date")
            << reply("12345", "\"noble\":\"2\",\"is_singer\":\"false\",\"expire_date\":\"2015-03-09 08:00:00\"") << true
            << false << 0u << 0u << 2u << "";
        // The counterpart of the row before: noble 2 stood ahead of is_singer and was kept, noble
        // 5 stands behind it and stays 0.
        QTest::newRow("non-singer, then a noble level")
            << reply("12345", "\"is_singer\":\"false\",\"noble\":\"5\"") << true << false << 0u << 0u << 0u << "";
        // A noble level that is no number reads as 0 and does not spoil the rest. With no
        // is_singer member the user counts as a singer.
        QTest::newRow("noble abc") << reply("12345", "\"min_level\":\"3\",\"max_level\":\"7\",\"noble\":\"abc\"")
                                   << true << true << 3u << 7u << 0u << "";
        // A date without a time of day is not accepted and leaves the text empty, but the reply is
        // still stored.
        QTest::newRow("date alone") << reply("12345", "\"expire_date\":\"2015-03-09\"") << true << true << 0u << 0u
                                    << 0u << "";
        // Read in a zone with daylight saving (below): 02:30 on that day does not exist
        // as a local time, and the date must survive that.
        QTest::newRow("skipped local hour") << reply("12345", "\"expire_date\":\"2015-03-29 02:30:00\"") << true << true
                                            << 0u << 0u << 0u << "2015/3/29";
        // No clock shows hour 25, so the date is dropped. The skipped hour above is a valid
        // reading that is merely absent in one zone, and keeps its date.
        QTest::newRow("hour 25") << reply("12345", "\"expire_date\":\"2015-03-09 25:00:00\"") << true << true << 0u
                                 << 0u << 0u << "";
        QTest::newRow("not json") << QStringLiteral("{\"result\":") << false << true << 0u << 0u << 0u << "";
        QTest::newRow("members swapped") << QStringLiteral("{\"levelOrderMap\":[],\"result\":\"0\"}") << false << true
                                         << 0u << 0u << 0u << "";
    }

    void levelReplyWalk()
    {
        QFETCH(QString, json);
        QFETCH(bool, stored);
        LevelOrderInfo info;
        bool parsed = false;
        {
            // The inner block limits the zone to the parse, so the comparisons and the early
            // return below run after it has ended.
            const DaylightSavingZone zone;
            parsed = glimmerix::parseLevelReply(json, 12345, info);
        }
        QCOMPARE(parsed, stored);
        // For a refused reply the remaining columns are placeholders, and the content of info is
        // not checked.
        if (!stored)
            return;
        QFETCH(bool, singer);
        QFETCH(uint, minLevel);
        QFETCH(uint, maxLevel);
        QFETCH(uint, noble);
        QFETCH(QString, expire);
        QCOMPARE(info.uid, 12345u);
        QCOMPARE(info.isSinger, singer);
        QCOMPARE(info.minLevel, minLevel);
        QCOMPARE(info.maxLevel, maxLevel);
        QCOMPARE(info.noble, noble);
        QCOMPARE(info.expireDate, expire);
    }

    void jumpEncoding_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("encoded");
        // Colons, slashes, question marks, equals signs and ampersands are all encoded, so the
        // page stays one value of the busiUrl parameter and cannot split the query. A space
        // becomes %20, not a plus sign.
        QTest::newRow("reserved") << "http://a/b?c=d&e f"
                                  << "http%3A%2F%2Fa%2Fb%3Fc%3Dd%26e%20f";
        QTest::newRow("unreserved") << "AZaz09-._~"
                                    << "AZaz09-._~";
        // The two bytes C3 A9 are one character, and it is encoded byte by byte from its UTF-8
        // form.
        QTest::newRow("utf-8") << QString::fromUtf8("\xc3\xa9") << "%C3%A9";
    }

    void jumpEncoding()
    {
        QFETCH(QString, page);
        QFETCH(QString, encoded);
        const EntProtocol service(nullptr, nullptr, nullptr);
        const QString address = QString::fromStdWString(service.jumpAddress(page, L"TK"));
        // Both values go in with one arg() call, so percent sequences in the encoded page, such as
        // %2F, are not taken for place markers. The host comes from the current settings, so the
        // test follows whatever was loaded.
        QCOMPARE(address, QStringLiteral("https://%1/lgn/jump/authentication.do?ticket=TK&appid=5060&busiUrl=%2"
                                         "&action=authenticate")
                              .arg(NetworkSettings::current().webHost(WebHost::LoginService), encoded));
    }

    // The jump carries the login ticket and the level request names the user: https
    // unless plain http is asked for in so many words.
    void serviceScheme_data()
    {
        QTest::addColumn<QByteArray>("plainHttp"); // GLIMMERIX_UNSAFE_PLAIN_HTTP
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<QString>("defaultHost");
        QTest::newRow("unset") << QByteArray() << "https"
                               << "127.0.0.1:18443";
        QTest::newRow("asked for") << QByteArray("1") << "http"
                                   << "127.0.0.1:18080";
        // Being set is not enough: yes stays on https. The default port follows the scheme, 18443
        // for https and 18080 for http.
        QTest::newRow("anything else") << QByteArray("yes") << "https"
                                       << "127.0.0.1:18443";
    }

    void serviceScheme()
    {
        QFETCH(QByteArray, plainHttp);
        QFETCH(QString, scheme);
        QFETCH(QString, defaultHost);
        m_host.clearLogs();
        // A pointer, because the service must be made while the variables are changed and used
        // after they are put back.
        std::unique_ptr<EntProtocol> service;
        {
            // Both service hosts are unset as well, so the expected defaults apply whatever the
            // surrounding environment says.
            const ScopedEnvironment variables({{"GLIMMERIX_UNSAFE_PLAIN_HTTP", plainHttp},
                                               {"GLIMMERIX_LEVEL_HOST", QByteArray()},
                                               {"GLIMMERIX_LOGIN_HOST", QByteArray()}});
            NetworkSettings::load(); // as a load does, before the service is made
            service = std::make_unique<EntProtocol>(nullptr, nullptr, nullptr);
        }
        NetworkSettings::load(); // back to what the program's load read
        QCOMPARE(service->serviceScheme(), scheme);
        // The settings have been loaded anew by now, so this also shows that the service keeps the
        // scheme and host it was made with.
        QVERIFY(QString::fromStdWString(service->jumpAddress(QStringLiteral("p"), L"TK"))
                    .startsWith(scheme + QStringLiteral("://") + defaultHost + QStringLiteral("/lgn/jump/")));
        // The count covers both loads. The http row expects a single line, so the second load must
        // add none, which holds as long as the surrounding environment does not ask for plain http
        // itself.
        QCOMPARE(m_host.logCountStartingWith(QStringLiteral("NetworkSettings::fromEnvironment"),
                                             QStringLiteral("GLIMMERIX_UNSAFE_PLAIN_HTTP=1: ")),
                 scheme == QLatin1String("http") ? 1 : 0);
    }

    // Each web host's variable, and its default: the simulator's TLS address, its plain
    // one for the mobile site, and for the services when plain http is asked for.
    void webHosts_data()
    {
        QTest::addColumn<int>("host");
        QTest::addColumn<QByteArray>("variable");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("plainHttp");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("refused");
        const QString tls = QStringLiteral("127.0.0.1:18443");
        const QString plain = QStringLiteral("127.0.0.1:18080");
        const struct
        {
            WebHost host;
            const char* name;
            const char* variable;
            bool service;
        } hosts[] = {
            {WebHost::LevelService, "level service", "GLIMMERIX_LEVEL_HOST", true},
            {WebHost::LoginService, "login service", "GLIMMERIX_LOGIN_HOST", true},
            {WebHost::MainSite, "main site", "GLIMMERIX_MAIN_SITE_HOST", false},
            {WebHost::MobileSite, "mobile site", "GLIMMERIX_MOBILE_SITE_HOST", false},
            {WebHost::FeedbackSite, "feedback site", "GLIMMERIX_FEEDBACK_SITE_HOST", false},
        };
        for (const auto& host : hosts) {
            const int id = static_cast<int>(host.host);
            const QByteArray variable(host.variable);
            const QString usual = host.host == WebHost::MobileSite ? plain : tls;
            QTest::addRow("%s: unset", host.name) << id << variable << QByteArray() << false << usual << 0;
            // Plain http moves just the two services, from port 18443 to 18080. The main and
            // feedback sites stay on the TLS address, and the mobile site is on the plain one
            // either way.
            QTest::addRow("%s: unset, plain http", host.name)
                << id << variable << QByteArray() << true << (host.service ? plain : usual) << 0;
            // Spaces around the value are trimmed, and a bracketed IPv6 address with a port is
            // accepted.
            QTest::addRow("%s: set", host.name)
                << id << variable << QByteArray(" [::1]:8443 ") << false << QStringLiteral("[::1]:8443") << 0;
            // A value that is more than host and port is refused whole: the default is used and
            // one line is logged.
            QTest::addRow("%s: with a path", host.name)
                << id << variable << QByteArray("evil.test/x?y=") << false << usual << 1;
        }
    }

    void webHosts()
    {
        QFETCH(int, host);
        QFETCH(QByteArray, variable);
        QFETCH(QByteArray, value);
        QFETCH(bool, plainHttp);
        QFETCH(QString, expected);
        QFETCH(int, refused);
        m_host.clearLogs();
        const ScopedEnvironment variables({{variable.constData(), value}});
        NetworkSettings settings;
        // Set directly on a local object, so the program's current settings are not touched.
        settings.plainHttp = plainHttp;
        QCOMPARE(settings.webHost(static_cast<WebHost>(host)), expected);
        QCOMPARE(m_host.logCountStartingWith(QStringLiteral("glimmerix::hostSetting"), QString::fromLatin1(variable)),
                 refused);
    }

    void networkLimits_data()
    {
        QTest::addColumn<QByteArray>("deadline"); // GLIMMERIX_PICTURE_DEADLINE_MS
        QTest::addColumn<QByteArray>("medals");   // GLIMMERIX_MEDALS_PER_ANSWER
        QTest::addColumn<int>("deadlineMs");
        QTest::addColumn<int>("medalsPerAnswer");
        QTest::addColumn<int>("refused");
        QTest::newRow("defaults") << QByteArray() << QByteArray() << 15000 << 256 << 0;
        QTest::newRow("set") << QByteArray("2500") << QByteArray("40") << 2500 << 40 << 0;
        // Both lower bounds are inclusive.
        QTest::newRow("at the bounds") << QByteArray("1000") << QByteArray("6") << 1000 << 6 << 0;
        // One below each bound. The values are not raised to 1000 and 6 but replaced by the
        // defaults 15000 and 256, with one logged line for each variable.
        QTest::newRow("below the bounds: fewer medals than a card shows")
            << QByteArray("999") << QByteArray("5") << 15000 << 256 << 2;
        // 12x is refused as a whole, not read as 12.
        QTest::newRow("not numbers") << QByteArray("soon") << QByteArray("12x") << 15000 << 256 << 2;
    }

    void networkLimits()
    {
        QFETCH(QByteArray, deadline);
        QFETCH(QByteArray, medals);
        QFETCH(int, deadlineMs);
        QFETCH(int, medalsPerAnswer);
        QFETCH(int, refused);
        m_host.clearLogs();
        const ScopedEnvironment variables(
            {{"GLIMMERIX_PICTURE_DEADLINE_MS", deadline}, {"GLIMMERIX_MEDALS_PER_ANSWER", medals}});
        const NetworkSettings settings = NetworkSettings::fromEnvironment();
        QCOMPARE(settings.pictureDeadlineMs, deadlineMs);
        QCOMPARE(settings.medalsPerAnswer, medalsPerAnswer);
        // The prefix matches a refusal of either variable. It would also match the plain http
        // line, so the expected counts rely on that variable not being 1 in the surrounding
        // environment.
        QCOMPARE(m_host.logCountStartingWith(QStringLiteral("NetworkSettings::fromEnvironment"),
                                             QStringLiteral("GLIMMERIX_")),
                 refused);
    }

    void ticketQueue()
    {
        EntProtocol service(nullptr, nullptr, nullptr);
        // Addresses opened by earlier tests may still be listed, so the checks count from here.
        const int before = m_host.kit().openedUrls().size();
        service.openUrlWithTicket(QStringLiteral("http://127.0.0.1/one"));
        service.openUrlWithTicket(QStringLiteral("http://127.0.0.1/two"));
        // Another id than 30028 opens nothing and uses up no page: the next signal still finds the
        // first one waiting.
        service.onTicketArriveSignal(30029, L"secret-ticket");
        QCOMPARE(m_host.kit().openedUrls().size(), before);
        // One ticket serves one page, in the order they were queued, so page one opens and page
        // two keeps waiting.
        service.onTicketArriveSignal(30028, L"secret-ticket");
        QCOMPARE(m_host.kit().openedUrls().size(), before + 1);
        QVERIFY(m_host.kit().openedUrls().last().contains(QStringLiteral("busiUrl=http%3A%2F%2F127.0.0.1%2Fone")));
        QCOMPARE(service.pendingPageCount(), 1);
        service.onTicketArriveSignal(30028, L"secret-ticket");
        QVERIFY(m_host.kit().openedUrls().last().contains(QStringLiteral("%2Ftwo")));
        service.onTicketArriveSignal(30028, L"secret-ticket"); // nothing waits: dropped
        QCOMPARE(m_host.kit().openedUrls().size(), before + 2);
        // Checked last, so the lines logged for the ignored, the used and the dropped tickets are
        // all covered.
        for (const auto& line : m_host.kit().logs().lines())
            QVERIFY2(!line.text.contains(QStringLiteral("secret-ticket")), qPrintable(line.text));
    }
};

// The .moc file is included below because the Q_OBJECT class is defined in a source file; without
// it the meta-object code would be missing at link time.
GLIMMERIX_TEST_MAIN(TestEntProtocol)
#include "tst_entprotocol.moc"
