#pragma once

#include "browserchoice.h"

#include <QObject>
#include <QString>

#include <functional>

class QProcess;

// Starts the chosen browser for one address at a time and says how it went: whether
// the program started, and when it ends at once with an error (Chromium refusing to
// run, xdg-open finding no browser), what it wrote on its standard error. A browser it
// started is ended by shutdown(), before its profile folder goes.
class BrowserLauncher : public QObject
{
    Q_OBJECT
public:
    explicit BrowserLauncher(BrowserChoice choice, QObject* parent = nullptr);
    ~BrowserLauncher() override;

    const BrowserChoice& choice() const { return m_choice; }

    // outcome: "opened in ...", or why not; called again when the program fails later.
    using Outcome = std::function<void(bool ok, const QString& outcome)>;
    void open(const QString& url, Outcome outcome);

    // Ends every program it started that still runs.
    void shutdown();

private:
    void watch(QProcess* process, const Outcome& outcome);

    BrowserChoice m_choice;
};
