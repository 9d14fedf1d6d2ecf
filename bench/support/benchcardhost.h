#pragma once

// The component loaded on the host kit as the card benchmarks measure it: the host's
// log file in a fresh folder and the kit's own log collector off (it is no part of the
// host), and the host's shut-down phase before the application object goes.

#include "cardhost.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>

class BenchCardHost
{
public:
    BenchCardHost();
    ~BenchCardHost();
    BenchCardHost(const BenchCardHost&) = delete;
    BenchCardHost& operator=(const BenchCardHost&) = delete;

    bool load(UID_T myUid);
    CardHost& host() { return *m_host; }
    QString logFolder() const { return m_logFolder.path(); }

    // Leaves the channel, unloads the component and shuts the framework down; once.
    void shutDown();

private:
    QTemporaryDir m_logFolder;
    std::unique_ptr<CardHost> m_host;
};
