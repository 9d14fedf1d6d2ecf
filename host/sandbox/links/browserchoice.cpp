/*
 * Picks the program that opens web addresses, in two steps. current() gathers the facts about this
 * process, and choose() decides from those facts alone, so equal environments give equal choices.
 * The result is a program with the arguments that stand before the address; arguments() adds the
 * address for each start. A choice that finds no program keeps the kind None and carries the
 * reason in its description.
 */
#include "browserchoice.h"

#include <QStandardPaths>

#include <unistd.h>

namespace {

// Answers an empty string when nothing is found. A setting that is not empty is final: the usual
// names are not tried after it, so choose() can tell a wrong setting from a missing Chromium.
QString chromiumFor(const QString& setting)
{
    if (!setting.isEmpty())
        return QStandardPaths::findExecutable(setting);
    for (const char* name : {"chromium", "chromium-browser"}) {
        const QString found = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!found.isEmpty())
            return found;
    }
    return QString();
}

} // namespace

BrowserChoice::Environment BrowserChoice::Environment::current(const QString& profileFolder,
                                                               const QByteArray& trustedKeyHash)
{
    Environment environment;
    // Chromium refuses to run as root unless its own sandbox is off.
    environment.root = ::geteuid() == 0;
    environment.chromiumSetting = qEnvironmentVariable("GLIMMERIX_CHROMIUM");
    environment.chromium = chromiumFor(environment.chromiumSetting);
    // Linux form: the system browser is whatever xdg-open starts.
    environment.xdgOpen = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    environment.profileFolder = profileFolder;
    environment.trustedKeyHash = trustedKeyHash;
    return environment;
}

BrowserChoice BrowserChoice::choose(const Environment& environment)
{
    BrowserChoice choice;
    // A wrong setting ends the choice here; falling back to xdg-open would hide the mistake from
    // the user.
    if (!environment.chromiumSetting.isEmpty() && environment.chromium.isEmpty()) {
        choice.m_description =
            QStringLiteral("no browser: GLIMMERIX_CHROMIUM=%1 names no program").arg(environment.chromiumSetting);
        return choice;
    }
    const bool chromiumFirst = environment.root || !environment.chromiumSetting.isEmpty();
    // Without root and without the setting, a user who has both programs gets xdg-open, and
    // Chromium steps in when xdg-open is missing.
    if (!environment.chromium.isEmpty() && (chromiumFirst || environment.xdgOpen.isEmpty())) {
        choice.m_kind = Kind::Chromium;
        choice.m_program = environment.chromium;
        // A folder of its own keeps this Chromium apart from one the user already runs, and the
        // two flags keep a fresh profile from opening with first-run questions.
        choice.m_leading = {QStringLiteral("--user-data-dir=") + environment.profileFolder,
                            QStringLiteral("--no-first-run"), QStringLiteral("--no-default-browser-check")};
        if (environment.root)
            choice.m_leading.append(QStringLiteral("--no-sandbox"));
        // Chromium heeds this flag only together with --user-data-dir, which is set above.
        if (!environment.trustedKeyHash.isEmpty())
            choice.m_leading.append(QStringLiteral("--ignore-certificate-errors-spki-list=")
                                    + QString::fromLatin1(environment.trustedKeyHash));
        // One arg() call fills both places, so a percent sign in the program's path is not taken
        // for a placeholder.
        choice.m_description = QStringLiteral("Chromium (%1) with the sandbox's own profile%2")
                                   .arg(environment.chromium,
                                        environment.root ? QStringLiteral(", as root without its sandbox") : QString());
        return choice;
    }
    if (!environment.xdgOpen.isEmpty()) {
        choice.m_kind = Kind::SystemBrowser;
        choice.m_program = environment.xdgOpen;
        choice.m_description = QStringLiteral("the system browser (xdg-open)");
        return choice;
    }
    choice.m_description =
        environment.root ? QStringLiteral("no browser that runs as root: install chromium or set GLIMMERIX_CHROMIUM")
                         : QStringLiteral("no browser: install xdg-utils with a browser, or chromium");
    return choice;
}

QStringList BrowserChoice::arguments(const QString& url) const
{
    return m_leading + QStringList{url};
}
