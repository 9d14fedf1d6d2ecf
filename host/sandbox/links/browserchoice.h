#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Which browser shows the pages the component opens, and how it is started. As root,
// Chromium with a profile of the sandbox's own and the flag root needs (its sandbox
// cannot run as root, and the system browser is usually Chromium too); as anybody
// else, the system browser. Chromium named by the setting GLIMMERIX_CHROMIUM comes
// first for everybody. Without either the choice is None and says what to install.
class BrowserChoice
{
public:
    enum class Kind { Chromium, SystemBrowser, None };

    // What the choice is made from, so that it can be made for any user.
    struct Environment
    {
        bool root = false;
        QString chromiumSetting;   // GLIMMERIX_CHROMIUM as set, may be empty
        QString chromium;          // the Chromium found (the setting's, else chromium on PATH), may be empty
        QString xdgOpen;           // xdg-open on PATH, may be empty
        QString profileFolder;     // Chromium's profile (--user-data-dir)
        QByteArray trustedKeyHash; // base64 SHA-256 of a certificate key Chromium is to trust, may be empty

        // This process's: the effective user, the setting, PATH.
        static Environment current(const QString& profileFolder, const QByteArray& trustedKeyHash);
    };

    static BrowserChoice choose(const Environment& environment);

    Kind kind() const { return m_kind; }
    QString program() const { return m_program; }
    // "Chromium (/usr/bin/chromium) with the sandbox's own profile", "the system browser
    // (xdg-open)", or why there is none and what to do about it.
    QString description() const { return m_description; }
    // The program's arguments for one address (an http or https address, never an option).
    QStringList arguments(const QString& url) const;

private:
    Kind m_kind = Kind::None;
    QString m_program;
    QString m_description;
    QStringList m_leading; // the arguments before the address
};
