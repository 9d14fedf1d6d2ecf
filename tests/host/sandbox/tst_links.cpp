// The pages the component opens: which browser shows them (as root Chromium with its
// own profile and without its sandbox), what the Links pane says when one fails or
// none is there, and where each card link lands, followed by the sandbox itself.
#include "glimmerixtestmain.h"
#include "sandboxfixture.h"

#include "links/browserchoice.h"
#include "links/landingprobe.h"
#include "links/linkdesk.h"
#include "links/linkmodel.h"
#include "links/linkspane.h"
#include "session/samplechannel.h"

#include "hostkit/kitsignals.h"
#include "ktutility/system.h"

#include <QLoggingCategory>
#include <QTabWidget>
#include <QtTest>

#include <csignal>
#include <unistd.h>

using sandboxfixture::Sandbox;

namespace {

// GLIMMERIX_CHROMIUM for one test function.
class ChromiumSetting
{
public:
    // The variable belongs to the whole process, so the tests declare this object before their
    // Sandbox: the value is in place while the session is built and is still there when the
    // sandbox goes.
    explicit ChromiumSetting(const QString& program) { qputenv("GLIMMERIX_CHROMIUM", program.toLocal8Bit()); }
    ~ChromiumSetting() { qunsetenv("GLIMMERIX_CHROMIUM"); }
    // A copy would unset the variable in its own destructor while the first object is still in
    // scope, so copying is ruled out.
    ChromiumSetting(const ChromiumSetting&) = delete;
    ChromiumSetting& operator=(const ChromiumSetting&) = delete;
};

// A stand-in for Chromium: a shell script that writes its process id and arguments
// into the folder and then does what body says.
QString standInBrowser(const QTemporaryDir& folder, const QString& body)
{
    // The script lives in the caller's folder, which must outlast each run of the script: the pid
    // and args files are written there too.
    const QString path = folder.filePath(QStringLiteral("chromium"));
    QFile script(path);
    // On failure the caller gets an empty path and passes it on as the setting; the test then
    // fails at its first check of the browser.
    if (!script.open(QIODevice::WriteOnly))
        return QString();
    // $$ is the shell's own process id, and a body that starts with exec keeps it, so the pid file
    // names the process that really runs. The arguments go one to a line, which lets linesOf()
    // find the address as the last one. Both values are given in one arg() call, so a percent sign
    // in the body is not taken for a place marker.
    script.write(
        QStringLiteral("#!/bin/sh\necho $$ > '%1/pid'\nfor a in \"$@\"; do echo \"$a\"; done > '%1/args'\n%2\n")
            .arg(folder.path(), body)
            .toUtf8());
    // Linux refuses to execute a file that is still open for writing, so the script is closed
    // before anyone can start it.
    script.close();
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}

QStringList linesOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// No sandbox is passed in: the address goes through the KtUtility call and turns up in the
// session's LinkModel, and in that of a second LinkDesk made on the same kit.
void open(const QString& url)
{
    KtUtility::system::openUrl(url.toStdWString());
}

// An invalid index has no data and gives an empty string, so QTRY checks can poll a cell before
// its row is there.
QString cell(const LinkModel& model, int row, LinkModel::Column column)
{
    return model.index(row, column).data().toString();
}

// The tab widget is found by its object name, which the window must keep. The result is compared
// by address with linksPane() to tell which pane is in front.
QWidget* currentPane(Sandbox& sandbox)
{
    return sandbox.window->findChild<QTabWidget*>(QStringLiteral("panes"))->currentWidget();
}

} // namespace

// The class has no fields, so the tests share nothing but the process and its environment. A slot
// ending in _data fills the rows for the test of the same name, and QFETCH there must use the same
// column names and types.
class TestLinks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Only debug messages are silenced; warnings stay, and openFromCard() uses one to say which
    // step failed.
    void initTestCase()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("glimmerix.*.debug=false\nkivfw.*.debug=false"));
    }

    // Whether the user is root and which programs exist are plain inputs here, so each case runs
    // on any machine, whoever runs the test and whatever is installed.
    void browserChoice_data()
    {
        QTest::addColumn<bool>("root");
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("chromium");
        QTest::addColumn<QString>("xdgOpen");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("says");
        // The kinds travel as int, a type QTest can store and print without registration.
        const int chromium = static_cast<int>(BrowserChoice::Kind::Chromium);
        const int system = static_cast<int>(BrowserChoice::Kind::SystemBrowser);
        const int none = static_cast<int>(BrowserChoice::Kind::None);
        const QString c = QStringLiteral("/usr/bin/chromium");
        const QString x = QStringLiteral("/usr/bin/xdg-open");
        QTest::newRow("root: Chromium, not the system browser")
            << true << "" << c << x << chromium << "as root without its sandbox";
        QTest::newRow("a user: the system browser") << false << "" << c << x << system << "xdg-open";
        QTest::newRow("a user without xdg-open: Chromium") << false << "" << c << "" << chromium << "own profile";
        // The inputs are those of the plain user above but for the setting, which is enough to
        // turn the choice from xdg-open to Chromium.
        QTest::newRow("a user's setting comes first") << false << c << c << x << chromium << c;
        QTest::newRow("root without Chromium: the system browser") << true << ""
                                                                   << "" << x << system << "xdg-open";
        // A wrong setting does not fall back: xdg-open is there, and still the answer is None with
        // a text that names the setting.
        QTest::newRow("a setting that names nothing")
            << false << "/no/such"
            << "" << x << none << "GLIMMERIX_CHROMIUM=/no/such names no program";
        QTest::newRow("root with nothing") << true << ""
                                           << ""
                                           << "" << none << "no browser that runs as root";
        QTest::newRow("a user with nothing") << false << ""
                                             << ""
                                             << "" << none << "no browser: install";
    }

    void browserChoice()
    {
        QFETCH(bool, root);
        QFETCH(QString, setting);
        QFETCH(QString, chromium);
        QFETCH(QString, xdgOpen);
        QFETCH(int, kind);
        QFETCH(QString, says);
        BrowserChoice::Environment environment;
        environment.root = root;
        environment.chromiumSetting = setting;
        environment.chromium = chromium;
        environment.xdgOpen = xdgOpen;
        environment.profileFolder = QStringLiteral("/tmp/profile");
        // The value is only compared with the flag below, so it need not belong to a real
        // certificate.
        environment.trustedKeyHash = "a2V5";
        const BrowserChoice choice = BrowserChoice::choose(environment);
        QCOMPARE(static_cast<int>(choice.kind()), kind);
        QVERIFY2(choice.description().contains(says), qPrintable(choice.description()));
        const QString url = QStringLiteral("https://127.0.0.1:1/u/photo/albums/1");
        const QStringList arguments = choice.arguments(url);
        QCOMPARE(arguments.constLast(), url);
        if (choice.kind() != BrowserChoice::Kind::Chromium) {
            QCOMPARE(arguments, QStringList{url});
            return;
        }
        // Checked in both directions: root must have the flag, since Chromium refuses to run as
        // root with its sandbox, and a plain user must not lose the sandbox.
        QCOMPARE(arguments.contains(QStringLiteral("--no-sandbox")), root);
        QVERIFY(arguments.contains(QStringLiteral("--user-data-dir=/tmp/profile")));
        QVERIFY(arguments.contains(QStringLiteral("--ignore-certificate-errors-spki-list=a2V5")));
    }

    // The sandbox's own Chromium, as the session starts it: its profile, the flags
    // root needs, and the browser ended with the sandbox.
    void theBrowserIsStartedAndEndsWithTheSandbox()
    {
        QTemporaryDir folder;
        // With exec, sleep takes over the shell's process id, so the id in the pid file is the one
        // the sandbox has to end. Sixty seconds outlast the checks, so the process does not go by
        // itself first.
        const ChromiumSetting setting(standInBrowser(folder, QStringLiteral("exec sleep 60")));
        // Held by pointer so that the test can destroy the sandbox in the middle and look at the
        // process afterwards.
        auto sandbox = std::make_unique<Sandbox>(false);
        const LinkModel& model = sandbox->session->links().model();
        const QString page = sandbox->session->backend().httpBase() + QStringLiteral("/pages/zone/1");
        open(page);
        QTRY_VERIFY(cell(model, 0, LinkModel::BrowserColumn).startsWith(QLatin1String("opened in Chromium")));
        // The model may say "opened" before the script has run its first lines, so the file is
        // awaited separately.
        QTRY_COMPARE(linesOf(folder.filePath(QStringLiteral("args"))).value(0, QString()).isEmpty(), false);
        const QStringList arguments = linesOf(folder.filePath(QStringLiteral("args")));
        QCOMPARE(arguments.constLast(), page);
        QCOMPARE(arguments.contains(QStringLiteral("--no-sandbox")), ::geteuid() == 0);
        QVERIFY(!arguments.filter(QStringLiteral("--user-data-dir=")).isEmpty());
        QVERIFY(!arguments.filter(QStringLiteral("--ignore-certificate-errors-spki-list=")).isEmpty());
        QVERIFY(sandbox->window->linksPane().bannerText().startsWith(QLatin1String("Links open in Chromium")));
        QTRY_COMPARE(cell(model, 0, LinkModel::PageColumn), QStringLiteral("200 /pages/zone/1"));
        QVERIFY(currentPane(*sandbox) != &sandbox->window->linksPane()); // the browser shows it

        // Read before the sandbox is destroyed; a missing or unreadable entry becomes 0, which the
        // next check stops, since kill() with 0 would address the test's own process group.
        const pid_t pid = linesOf(folder.filePath(QStringLiteral("pid"))).value(0).toInt();
        QVERIFY(pid > 0);
        // Signal 0 delivers nothing and only asks whether the process exists. A child that has
        // ended but was not waited for still answers 0, so the -1 below means it was collected as
        // well.
        QCOMPARE(::kill(pid, 0), 0);
        sandbox.reset();
        QCOMPARE(::kill(pid, 0), -1); // ended, before its profile folder went
    }

    void whatTheLinksPaneSaysWhenNoBrowserShowsIt_data()
    {
        QTest::addColumn<QString>("browser"); // the stand-in's script, or a program that is not there
        QTest::addColumn<QString>("banner");
        QTest::addColumn<QString>("outcome");
        // The outcome is put together from the exit code and what the script wrote to stderr.
        QTest::newRow("Chromium refuses to run")
            << "echo 'Running as root without --no-sandbox is not supported.' >&2; exit 1"
            << "Links open in Chromium"
            << "Chromium failed (exit 1): Running as root without --no-sandbox is not supported.";
        // The empty text stands for a path in the folder where no file is. That path differs with
        // each run, so the expected texts stop at the equals sign and are compared as beginnings.
        QTest::newRow("no browser at all") << ""
                                           << "Links open nowhere: no browser: GLIMMERIX_CHROMIUM="
                                           << "not opened: no browser: GLIMMERIX_CHROMIUM=";
    }

    void whatTheLinksPaneSaysWhenNoBrowserShowsIt()
    {
        QFETCH(QString, browser);
        QFETCH(QString, banner);
        QFETCH(QString, outcome);
        QTemporaryDir folder;
        const ChromiumSetting setting(browser.isEmpty() ? folder.filePath(QStringLiteral("none"))
                                                        : standInBrowser(folder, browser));
        Sandbox sandbox(false);
        // Checked before any link is opened: a program that is not there is known at once, while
        // one that refuses to run still counts as Chromium here and fails only when started.
        QVERIFY2(sandbox.window->linksPane().bannerText().startsWith(banner),
                 qPrintable(sandbox.window->linksPane().bannerText()));
        open(sandbox.session->backend().httpBase() + QStringLiteral("/pages/zone/1"));
        const LinkModel& model = sandbox.session->links().model();
        QTRY_VERIFY2(cell(model, 0, LinkModel::BrowserColumn).startsWith(outcome),
                     qPrintable(cell(model, 0, LinkModel::BrowserColumn)));
        QVERIFY(model.index(0, 0).data(LinkModel::FailedRole).toBool());
        // With no browser to show the page, the Links pane comes to the front; when the browser
        // did start, in the test above, it stays behind.
        QCOMPARE(currentPane(sandbox), &sandbox.window->linksPane());
        // The page itself is there all the same.
        QTRY_COMPARE(cell(model, 0, LinkModel::PageColumn), QStringLiteral("200 /pages/zone/1"));
    }

    // Every link of the cards, as a person clicks it: where the logged-in jump took it.
    void cardLinksLandOnTheirPages_data()
    {
        QTest::addColumn<UID_T>("uid");
        QTest::addColumn<QString>("badge");
        QTest::addColumn<QString>("widget");
        QTest::addColumn<bool>("https"); // on the main site, else on the HTTP one
        QTest::addColumn<QString>("path");
        const QString singer = QStringLiteral("GlimmerixOnSingerChan");
        const QString noble = QStringLiteral("GlimmerixOnNobleChan");
        // The album address on the main site is built from the imid, not from the uid; the photo's
        // link in the next row uses the uid itself.
        QTest::newRow("More on a singer card")
            << UID_T{10001} << singer << "More" << true
            << QStringLiteral("/u/photo/albums/%1").arg(SampleChannel::imidOf(10001));
        QTest::newRow("the singer's photo: her album link")
            << UID_T{10001} << singer << "SingerPic" << false << "/pages/album/10001";
        QTest::newRow("Join on the activity strip")
            << UID_T{10001} << singer << "activityJoinBtn" << false << "/act/2014spring_valentine/index.html";
        QTest::newRow("the car on a noble card") << UID_T{10001} << noble << "Car" << true << "/i/privilege/carbarn";
        QTest::newRow("renewal on the own noble card")
            << UID_T{SampleChannel::kExpiringOwnNoble} << noble << "xuFeiBtn" << true << "/i/privilege/noble";
    }

    void cardLinksLandOnTheirPages()
    {
        QFETCH(UID_T, uid);
        QFETCH(QString, badge);
        QFETCH(QString, widget);
        QFETCH(bool, https);
        QFETCH(QString, path);
        Sandbox sandbox;
        QVERIFY(sandbox.enter());
        // The activity answer says that Aurora joined: her card has the activity strip.
        QTRY_VERIFY(
            !sandbox.wire(QStringLiteral("in")).filter(QStringLiteral("\"uid_status\":{\"10001\":1")).isEmpty());
        // An empty answer, from a card that did not open or a widget that was not found, fails at
        // the next line.
        const QString jump = sandbox.openFromCard(uid, badge, widget);
        QVERIFY(jump.contains(QLatin1String("/lgn/jump/authentication.do?ticket=")));
        const LinkModel& model = sandbox.session->links().model();
        const int row = model.rowCount() - 1;
        // Two views of one link: the cell hides the ticket, while addressAt() keeps the full
        // address, which the link needs to work.
        QCOMPARE(cell(model, row, LinkModel::AddressColumn), LinkModel::shownAddress(jump));
        QCOMPARE(model.addressAt(row), jump);
        QCOMPARE(cell(model, row, LinkModel::BrowserColumn), QStringLiteral("printed only (--print-links)"));
        // The title is the path of the page that was reached, so this proves that the redirect was
        // followed and not just that something answered.
        QTRY_COMPARE(cell(model, row, LinkModel::PageColumn), QStringLiteral("200 ") + path);
        const SandboxBackend& backend = sandbox.session->backend();
        // Compared as a beginning, which leaves room for a query after the path. The scheme and
        // port tell the main site from the plain HTTP one.
        QVERIFY2(cell(model, row, LinkModel::LandedColumn)
                     .startsWith((https ? backend.httpsBase() : backend.httpBase()) + path),
                 qPrintable(cell(model, row, LinkModel::LandedColumn)));
        QVERIFY(!model.index(row, 0).data(LinkModel::FailedRole).toBool());
        QCOMPARE(currentPane(sandbox), &sandbox.window->linksPane());
    }

    void ticketsAreNotShown_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("shown");
        const QString jump = QStringLiteral("https://h/lgn/jump/authentication.do?ticket=");
        // Only the value of the ticket is replaced, by one "…"; the rest stays as it was, percent
        // encoding included.
        QTest::newRow("a jump") << jump + "s3cr3t&appid=5060&busiUrl=https%3A%2F%2Fh%2F"
                                << jump + QString::fromUtf8("…&appid=5060&busiUrl=https%3A%2F%2Fh%2F");
        QTest::newRow("the ticket last") << "https://h/p?a=1&ticket=s3cr3t"
                                         << QString::fromUtf8("https://h/p?a=1&ticket=…");
        QTest::newRow("an empty ticket stays empty") << jump + "&appid=5060" << jump + "&appid=5060";
        QTest::newRow("no ticket") << "https://h/u/photo/albums/1"
                                   << "https://h/u/photo/albums/1";
        // The key must match as a whole: "noticket=1" contains "ticket=" but is left alone.
        QTest::newRow("a key that only ends in ticket") << "https://h/p?noticket=1"
                                                        << "https://h/p?noticket=1";
    }

    void ticketsAreNotShown()
    {
        QFETCH(QString, address);
        QFETCH(QString, shown);
        QCOMPARE(LinkModel::shownAddress(address), shown);
    }

    // A login service that takes each ticket once: the browser's jump would fail if the
    // sandbox had used the ticket first.
    void aJumpIsNotFollowedWhenItsTicketIsForOneUse()
    {
        Sandbox sandbox;
        // A second set of signals on the same kit lets this desk hear the links next to the
        // session's own.
        KitSignals signals(sandbox.session->kit());
        LinkDesk desk(signals, true, QSslCertificate(), false);
        // Both addresses point at port 1, where no server is expected. The second row's "no
        // answer" shows that this desk does follow links, so the first was held back because of
        // its ticket.
        open(QStringLiteral("https://127.0.0.1:1/lgn/jump/authentication.do?ticket=t&appid=5060&busiUrl=x"));
        open(QStringLiteral("https://127.0.0.1:1/u/photo/albums/1"));
        QCOMPARE(desk.model().rowCount(), 2);
        QCOMPARE(cell(desk.model(), 0, LinkModel::PageColumn),
                 QStringLiteral("not followed: its login ticket is for the browser alone"));
        QTRY_VERIFY(cell(desk.model(), 1, LinkModel::PageColumn).startsWith(QLatin1String("no answer")));
    }

    void refusalsShowAsSuch()
    {
        Sandbox sandbox;
        const LinkModel& model = sandbox.session->links().model();
        open(QStringLiteral("file:///etc/passwd"));
        QCOMPARE(cell(model, 0, LinkModel::BrowserColumn),
                 QStringLiteral("refused: not an http or https address with a host"));
        QVERIFY(cell(model, 0, LinkModel::PageColumn).isEmpty()); // not followed either
        // A jump the login service refuses: its answer, the first line of a text.
        const QString jump = sandbox.session->backend().httpBase()
                           + QStringLiteral("/lgn/jump/authentication.do?appid=5060&busiUrl=x&action=authenticate");
        // There is no redirect to follow, so the landed address is the jump itself, and status 400
        // marks the row as failed.
        open(jump);
        QTRY_COMPARE(cell(model, 1, LinkModel::PageColumn), QStringLiteral("400 login jump refused: no ticket"));
        QCOMPARE(cell(model, 1, LinkModel::LandedColumn), jump);
        QVERIFY(model.index(1, 0).data(LinkModel::FailedRole).toBool());
    }

    void pageTitle_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("title");
        QTest::newRow("a page") << QByteArray("<html><head><title>/u/photo/albums/1</title></head></html>")
                                << "/u/photo/albums/1";
        QTest::newRow("entities and case") << QByteArray("<TITLE lang=en>a &amp; &lt;b&gt;</TITLE>") << "a & <b>";
        // The line break and the space after it become one space, so the title fits a table cell.
        QTest::newRow("a title over lines is one line") << QByteArray("<title>two\n lines</title>") << "two lines";
        // Without a title element the first line of the body is used; this is how a refusal gets
        // its text in the Links pane.
        QTest::newRow("text, no page") << QByteArray("login jump refused: no ticket\nmore")
                                       << "login jump refused: no ticket";
        QTest::newRow("nothing") << QByteArray() << "";
    }

    void pageTitle()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, title);
        QCOMPARE(LandingProbe::pageTitle(body), title);
    }
};

GLIMMERIX_TEST_MAIN(TestLinks)
#include "tst_links.moc"
