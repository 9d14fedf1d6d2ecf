#pragma once

#include <QElapsedTimer>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>

#include <cstdio>

// The scenario's event log: every event is one JSON object, written as one line to
// the output as it happens and kept for expect steps. Each gets "t", the milliseconds
// since the log began.
class EventLog
{
public:
    explicit EventLog(std::FILE* out = stdout)
        : m_out(out)
    {
        m_clock.start();
    }

    void append(const QJsonObject& event);
    // The events still kept: those from firstKept() on.
    const QList<QJsonObject>& events() const { return m_events; }
    // Every event ever appended, also those no longer kept; an event's index counts them.
    int size() const { return m_first + static_cast<int>(m_events.size()); }
    int firstKept() const { return m_first; }
    // Drops the events before index `from` (nothing looks at them any more), so that a
    // long run's memory follows what is still looked at, not what has happened.
    void forgetBefore(int from);

    // Events from index `from` on whose fields match the pattern (see matches); events
    // no longer kept are not counted.
    int count(const QJsonObject& pattern, int from) const;

    // A pattern matches a value when: both are objects and every member of the
    // pattern matches the value's member of that name (a member {"missing": true}:
    // the value has no member of that name); the pattern is {"regex": R}
    // and the value is a string R matches; both are arrays of the same length whose
    // elements match pairwise; both are numbers with the same value; or otherwise the
    // two are equal.
    static bool matches(const QJsonValue& pattern, const QJsonValue& value);

private:
    std::FILE* m_out;
    QElapsedTimer m_clock; // each event's "t": milliseconds since the log began
    QList<QJsonObject> m_events;
    int m_first = 0; // index of m_events.first()
};
