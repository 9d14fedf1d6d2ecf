// The build installed as cmake --install stages it (DESTDIR): where each file goes, that
// no file names the build or source folder, that the installed programs run on the
// installed component, and that a host builds against the installed host kit alone.

#include <QtTest>

namespace {

// What one child process left behind. The default exit code of -1 stands for a program that did
// not start, ran out of time or crashed, so a test that compares the code with 0 fails for all
// three.
struct Run
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs a program to its end and blocks the test meanwhile. The arguments go to the process as a
// list, without a shell, so paths with spaces need no quoting. A caller that sets a variable such
// as DESTDIR passes a changed copy of the system environment, which leaves the test's own
// environment alone.
Run run(const QString& program, const QStringList& arguments, const QString& folder,
        const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    Run result;
    // False both when four minutes (240000 ms) pass and when the program could not be started. The
    // kill is followed by a second wait so that the QProcess is not destroyed while its child
    // still runs. The result then keeps -1 and empty output.
    if (!process.waitForFinished(240000)) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    // QProcess gives a meaningful exit code only after a normal exit, so a crash is mapped to -1
    // here.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

// The text for a failed check: the exit code and at most the last 4000 bytes of each stream, since
// a long build log tends to end with its error.
QByteArray report(const Run& result)
{
    return "exit " + QByteArray::number(result.exitCode) + "\n" + result.out.right(4000) + result.err.right(4000);
}

// Relative to the install prefix, because installed() puts the prefix and a slash before it.
const QString kLibDir = QStringLiteral(GLIMMERIX_INSTALL_LIBDIR);
// Each name here yields a binary row and a manual row in layout_data() and one row in the version
// and help test, so a new program needs only an entry here to be covered.
const QString kPrograms[] = {QStringLiteral("glimmerix-sandbox"), QStringLiteral("glimmerix-host"),
                             QStringLiteral("glimmerix-backend"), QStringLiteral("glimmerix-wire")};

} // namespace

class TestInstall : public QObject
{
    Q_OBJECT

private:
    // Holds the staged install and the consumer's build, and is the working folder of the programs
    // the tests start. It is removed with the test object.
    QTemporaryDir m_scratch;
    QString m_prefix; // the install prefix inside the staging folder

    QString installed(const QString& relative) const { return m_prefix + QLatin1Char('/') + relative; }

private Q_SLOTS:
    // The packages carry no debug information (a Release build); this build's archives
    // name the build folder only in theirs, which is stripped here as the programs' is.
    void initTestCase()
    {
        QVERIFY(m_scratch.isValid());
        const QString stage = m_scratch.filePath(QStringLiteral("stage"));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // CMake puts DESTDIR before the absolute install prefix, so the install lands in the
        // scratch folder and the real prefix stays untouched. The variable is set for this one
        // command only.
        environment.insert(QStringLiteral("DESTDIR"), stage);
        const Run install =
            run(QStringLiteral(GLIMMERIX_CMAKE),
                {QStringLiteral("--install"), QStringLiteral(GLIMMERIX_BUILD_DIR), QStringLiteral("--strip")},
                m_scratch.path(), environment);
        QVERIFY2(install.exitCode == 0, report(install).constData());
        // Joined without a separator, so the configured prefix has to begin with a slash: a stage
        // of /tmp/x/stage and a prefix of /usr would give /tmp/x/stage/usr.
        m_prefix = stage + QStringLiteral(GLIMMERIX_INSTALL_PREFIX);
        // The install's --strip handles programs and shared libraries but not static archives, so
        // those are found and stripped one by one. Without this,
        // noFileNamesTheBuildOrSourceFolder() would meet the build folder in their debug
        // information.
        QDirIterator archives(m_prefix, {QStringLiteral("*.a")}, QDir::Files, QDirIterator::Subdirectories);
        while (archives.hasNext()) {
            // next() both advances the iterator and returns the path, so it may be called only
            // once per round.
            const Run strip = run(QStringLiteral(GLIMMERIX_STRIP), {QStringLiteral("--strip-debug"), archives.next()},
                                  m_scratch.path());
            QVERIFY2(strip.exitCode == 0, report(strip).constData());
        }
    }

    // One row per installed file, with its path relative to the prefix, so that a missing file is
    // reported by name and does not hide the others.
    void layout_data()
    {
        QTest::addColumn<QString>("path");
        const QString plugin = kLibDir + QStringLiteral("/entglimmerix/");
        const QString libraries = kLibDir + QStringLiteral("/glimmerix/");
        QTest::newRow("component, in its plug-in folder") << plugin + QStringLiteral("libentglimmerix.so");
        for (const char* name :
             {"libktbase.so", "libktutility.so", "libkivfw.so", "libktmedia.so", "libglimmerix_hostkit.a"})
            QTest::newRow(name) << libraries + QLatin1String(name);
        for (const QString& program : kPrograms) {
            QTest::newRow(qPrintable(program)) << QStringLiteral("bin/") + program;
            QTest::newRow(qPrintable(program + QStringLiteral(" manual")))
                << QStringLiteral("share/man/man1/%1.1.gz").arg(program);
        }
        QTest::newRow("desktop entry") << QStringLiteral("share/applications/glimmerix-sandbox.desktop");
        for (const int size : {16, 24, 32, 48, 64, 128, 256})
            QTest::newRow(qPrintable(QStringLiteral("icon %1").arg(size)))
                << QStringLiteral("share/icons/hicolor/%1x%1/apps/glimmerix-sandbox.png").arg(size);
        QTest::newRow("host kit header") << QStringLiteral("include/glimmerix/hostkit/hostkit.h");
        QTest::newRow("host interface header") << QStringLiteral("include/glimmerix/hostapi/componententry.h");
        QTest::newRow("CMake package") << kLibDir
                                              + QStringLiteral("/cmake/GlimmerixHostKit/GlimmerixHostKitConfig.cmake");
        QTest::newRow("example scenario") << QStringLiteral("share/glimmerix-sandbox/scenarios/load-unload.jsonl");
        for (const char* package : {"entglimmerix", "glimmerix-sandbox", "glimmerix-hostkit-dev"}) {
            QTest::newRow(qPrintable(QStringLiteral("%1 copyright").arg(QLatin1String(package))))
                << QStringLiteral("share/doc/%1/copyright").arg(QLatin1String(package));
            QTest::newRow(qPrintable(QStringLiteral("%1 changelog").arg(QLatin1String(package))))
                << QStringLiteral("share/doc/%1/changelog.gz").arg(QLatin1String(package));
        }
    }

    void layout()
    {
        QFETCH(QString, path);
        // A folder at this path fails; a symbolic link passes if it leads to a file.
        QVERIFY2(QFileInfo(installed(path)).isFile(), qPrintable(path));
    }

    // Searches the raw bytes of each installed file, binaries as well as text, and collects the
    // offenders before failing so that one run lists them all. A file that holds both folders is
    // listed twice.
    void noFileNamesTheBuildOrSourceFolder()
    {
        const QByteArray folders[] = {QByteArrayLiteral(GLIMMERIX_BUILD_DIR), QByteArrayLiteral(GLIMMERIX_SOURCE_DIR)};
        QStringList naming;
        int files = 0;
        // Without QDir::Hidden the iterator would pass over dot files.
        QDirIterator it(m_prefix, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
            const QByteArray bytes = file.readAll();
            ++files;
            for (const QByteArray& folder : folders)
                if (bytes.contains(folder))
                    naming << file.fileName();
        }
        // Guards against an empty pass: with a wrong prefix the loop would see no files, find no
        // offender and the check below would succeed.
        QVERIFY(files > 50);
        QVERIFY2(naming.isEmpty(), qPrintable(naming.join(QLatin1Char('\n'))));
    }

    void installedProgramsAnswerVersionAndHelp_data()
    {
        QTest::addColumn<QString>("program");
        for (const QString& program : kPrograms)
            QTest::newRow(qPrintable(program)) << program;
    }

    void installedProgramsAnswerVersionAndHelp()
    {
        QFETCH(QString, program);
        const Run version =
            run(installed(QStringLiteral("bin/") + program), {QStringLiteral("--version")}, m_scratch.path());
        QVERIFY2(version.exitCode == 0, report(version).constData());
        // The whole output is compared, so anything beyond the name, one space, the version and a
        // newline fails.
        QCOMPARE(version.out, (program + QStringLiteral(" " GLIMMERIX_VERSION "\n")).toUtf8());
        const Run help = run(installed(QStringLiteral("bin/") + program), {QStringLiteral("--help")}, m_scratch.path());
        QVERIFY2(help.exitCode == 0, report(help).constData());
        // Only the first line counts. It is lowered so that "Usage:" and "usage:" both match; the
        // program names are lower case already.
        const QByteArray usage = help.out.left(help.out.indexOf('\n')).toLower();
        QVERIFY2(usage.startsWith("usage: ") && usage.contains(program.toUtf8()), help.out.constData());
    }

    // Run from outside the build, the installed runner opens the installed component.
    void installedRunnerLoadsTheInstalledComponent()
    {
        const Run smoke =
            run(installed(QStringLiteral("bin/glimmerix-host")), {QStringLiteral("--smoke")}, m_scratch.path());
        QVERIFY2(smoke.exitCode == 0, report(smoke).constData());
        // The first line has to hold three fields parted by single spaces: a label, the path of
        // the loaded library and its version. The size is checked first because at() must not be
        // given an index past the end.
        const QList<QByteArray> loaded = smoke.out.left(smoke.out.indexOf('\n')).split(' ');
        QCOMPARE(loaded.size(), 3);
        QCOMPARE(loaded.at(0), QByteArray("component:"));
        // Both paths are made canonical, so a symbolic link or a ".." on the way to the library
        // does not make them differ.
        QCOMPARE(
            QFileInfo(QString::fromLocal8Bit(loaded.at(1))).canonicalFilePath(),
            QFileInfo(installed(kLibDir + QStringLiteral("/entglimmerix/libentglimmerix.so"))).canonicalFilePath());
        QCOMPARE(loaded.at(2), QByteArray(GLIMMERIX_VERSION));
    }

    void desktopEntryIsValid()
    {
        const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
        // A missing validator fails the test instead of skipping it.
        QVERIFY2(!validator.isEmpty(), "desktop-file-validate (Debian package desktop-file-utils) is not installed");
        const Run validated =
            run(validator, {installed(QStringLiteral("share/applications/glimmerix-sandbox.desktop"))},
                m_scratch.path());
        // Output counts as a failure too, so a remark from the validator fails the test even when
        // it exits with 0.
        QVERIFY2(validated.exitCode == 0 && validated.out.isEmpty(), report(validated).constData());
    }

    // Configures, builds and runs the small consumer project in a folder of its own. Each step
    // needs the one before it, so the first failure ends the test with that step's output.
    void hostBuildsAgainstTheInstalledHostKit()
    {
        const QString build = m_scratch.filePath(QStringLiteral("consumer"));
        // The GlimmerixHostKit_DIR variable points CMake's package search at the staged config
        // file, so a copy installed elsewhere on the machine is not picked up instead.
        const Run configure = run(QStringLiteral(GLIMMERIX_CMAKE),
                                  {QStringLiteral("-S"), QStringLiteral(GLIMMERIX_CONSUMER_DIR), QStringLiteral("-B"),
                                   build, QStringLiteral("-G"), QStringLiteral("Ninja"),
                                   QStringLiteral("-DCMAKE_CXX_COMPILER=" GLIMMERIX_CXX_COMPILER),
                                   QStringLiteral("-DGlimmerixHostKit_DIR=")
                                       + installed(kLibDir + QStringLiteral("/cmake/GlimmerixHostKit"))},
                                  m_scratch.path());
        QVERIFY2(configure.exitCode == 0, report(configure).constData());
        const Run compile = run(QStringLiteral(GLIMMERIX_CMAKE), {QStringLiteral("--build"), build}, m_scratch.path());
        QVERIFY2(compile.exitCode == 0, report(compile).constData());
        const Run host = run(build + QStringLiteral("/hostkit-consumer"), {}, m_scratch.path());
        QVERIFY2(host.exitCode == 0, report(host).constData());
        // The consumer prints this line only after the component was loaded, created its entry and
        // went through onLoad() and onUnLoad(). The three versions come from the package, the host
        // kit library and the loaded component, and all must agree.
        QCOMPARE(host.out, QByteArray("package " GLIMMERIX_VERSION ", host kit " GLIMMERIX_VERSION
                                      ", component " GLIMMERIX_VERSION "\n"));
    }
};

// A QCoreApplication is enough, since the programs under test run as processes of their own.
QTEST_GUILESS_MAIN(TestInstall)
#include "tst_install.moc"
