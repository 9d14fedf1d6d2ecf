#pragma once

#include "ktbase/logsink.h"

#include <QString>
#include <QVector>

#include <functional>

// Collects every line that reaches the base library's log sink while it exists,
// by default also the empty lines of disabled levels.
class LogCollector
{
public:
    explicit LogCollector(KtLog::ObserverScope scope = KtLog::ObserverScope::AllLevels);
    ~LogCollector();
    LogCollector(const LogCollector&) = delete;
    LogCollector& operator=(const LogCollector&) = delete;

    const QVector<KtLog::LogLine>& lines() const { return m_lines; }
    void clear() { m_lines.clear(); }
    // Lines with this tag and, unless text is null, this text.
    int count(const QString& tag, const QString& text = QString()) const;
    QVector<KtLog::LogLine> withTag(const QString& tag) const;

    // Also prints each line to standard output as it arrives.
    void setEcho(bool echo) { m_echo = echo; }
    static QString format(const KtLog::LogLine& line);
    // Whether the empty lines of disabled levels are collected too.
    void setScope(KtLog::ObserverScope scope);

    // Sees each line as it arrives.
    void setLineObserver(std::function<void(const KtLog::LogLine&)> observer) { m_observer = std::move(observer); }
    // Whether lines are kept for lines() (on by default); off, they only reach the echo
    // and the observer, for a run of any length.
    void setKeeping(bool keep);

private:
    void subscribe(KtLog::ObserverScope scope);

    QVector<KtLog::LogLine> m_lines;
    int m_observerId = 0;
    bool m_echo = false;
    bool m_keep = true;
    std::function<void(const KtLog::LogLine&)> m_observer;
};
