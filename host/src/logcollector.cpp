/*
 * Receives log lines through a KtLog observer and keeps, echoes or forwards them, each switched
 * separately. At most one subscription is wanted at a time, so changing the scope or the active
 * state removes the old one first.
 */
#include "hostkit/logcollector.h"

#include <cstdio>

LogCollector::LogCollector(KtLog::ObserverScope scope)
{
    subscribe(scope);
}

void LogCollector::setScope(KtLog::ObserverScope scope)
{
    KtLog::removeObserver(m_observerId);
    subscribe(scope);
}

void LogCollector::setActive(bool active)
{
    KtLog::removeObserver(m_observerId);
    m_observerId = 0;
    if (active)
        subscribe(m_scope);
}

void LogCollector::subscribe(KtLog::ObserverScope scope)
{
    m_scope = scope;
    m_observerId = KtLog::addObserver(
        [this](const KtLog::LogLine& line) {
            if (m_keep)
                m_lines.append(line);
            if (m_echo) {
                std::fputs(qPrintable(format(line) + QLatin1Char('\n')), stdout);
                // Flushed per line, so the echo appears at once even when stdout is a pipe.
                std::fflush(stdout);
            }
            if (m_observer)
                m_observer(line);
        },
        scope);
}

void LogCollector::setKeeping(bool keep)
{
    m_keep = keep;
    // Turning keeping off also discards the lines collected so far.
    if (!keep)
        m_lines.clear();
}

LogCollector::~LogCollector()
{
    KtLog::removeObserver(m_observerId);
}

// A null text matches each line of the tag; an empty but non-null one matches only empty lines.
int LogCollector::count(const QString& tag, const QString& text) const
{
    int found = 0;
    for (const KtLog::LogLine& line : m_lines)
        if (line.tag == tag && (text.isNull() || line.text == text))
            ++found;
    return found;
}

QVector<KtLog::LogLine> LogCollector::withTag(const QString& tag) const
{
    QVector<KtLog::LogLine> found;
    for (const KtLog::LogLine& line : m_lines)
        if (line.tag == tag)
            found.append(line);
    return found;
}

QString LogCollector::format(const KtLog::LogLine& line)
{
    // The three texts go in with one arg() call, so a %1 inside a log text is not substituted.
    return QStringLiteral("[%1] %2 %3: %4").arg(line.level).arg(line.module, line.tag, line.text);
}
