#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>

#include <cstdio>

// The scenario's event log: every event is one JSON object, written as one line to
// the output as it happens and kept for expect steps.
class EventLog
{
public:
    explicit EventLog(std::FILE* out = stdout) : m_out(out) {}

    void append(const QJsonObject& event);
    const QList<QJsonObject>& events() const { return m_events; }
    int size() const { return static_cast<int>(m_events.size()); }

    // Events from index `from` on whose fields match the pattern (see matches).
    int count(const QJsonObject& pattern, int from) const;

    // A pattern matches a value when: both are objects and every member of the
    // pattern matches the value's member of that name; the pattern is {"regex": R}
    // and the value is a string R matches; both are arrays of the same length whose
    // elements match pairwise; both are numbers with the same value; or otherwise the
    // two are equal.
    static bool matches(const QJsonValue& pattern, const QJsonValue& value);

private:
    std::FILE* m_out;
    QList<QJsonObject> m_events;
};
