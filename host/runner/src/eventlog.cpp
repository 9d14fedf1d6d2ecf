/*
 * Keeps the events in memory, writes each as a line of JSON when there is an output, and counts
 * those that fit a pattern. Positions run on over the log's whole life: m_first is the position of
 * the oldest event still held, so positions taken earlier stay valid after forgetBefore.
 */
#include "hostrunner/eventlog.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

namespace {

// A pattern's regex compiled once: an expect matches it against every event after the mark.
const QRegularExpression& compiled(const QString& pattern)
{
    static QHash<QString, QRegularExpression> cache; // a scenario names a handful
    auto it = cache.find(pattern);
    if (it == cache.end())
        it = cache.insert(pattern, QRegularExpression(pattern));
    return it.value();
}

} // namespace

void EventLog::append(const QJsonObject& given)
{
    QJsonObject event = given;
    event.insert(QStringLiteral("t"), static_cast<double>(m_clock.elapsed()));
    m_events.append(event);
    if (m_out) {
        const QByteArray line = QJsonDocument(event).toJson(QJsonDocument::Compact);
        std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), m_out);
        std::fputc('\n', m_out);
        // Flushed per event, so a reader sees the line at once.
        std::fflush(m_out);
    }
}

void EventLog::forgetBefore(int from)
{
    // With m_first 10 and 5 events held, from 12 drops 2 and m_first becomes 12; from 100 drops
    // only the 5 there are.
    const int drop = std::min(from - m_first, static_cast<int>(m_events.size()));
    if (drop <= 0)
        return;
    m_events.remove(0, drop);
    m_events.squeeze();
    m_first += drop;
}

int EventLog::count(const QJsonObject& pattern, int from) const
{
    int found = 0;
    for (int i = std::max(0, from - m_first); i < m_events.size(); ++i)
        if (matches(pattern, m_events[i]))
            ++found;
    return found;
}

bool EventLog::matches(const QJsonValue& pattern, const QJsonValue& value)
{
    if (pattern.isObject()) {
        const QJsonObject p = pattern.toObject();
        // The expression may match anywhere in the text; a whole match needs anchors. An invalid
        // one matches nothing.
        if (p.size() == 1 && p.contains(QLatin1String("regex"))) {
            const QRegularExpression& re = compiled(p.value(QLatin1String("regex")).toString());
            return value.isString() && re.isValid() && re.match(value.toString()).hasMatch();
        }
        if (!value.isObject())
            return false;
        const QJsonObject v = value.toObject();
        for (auto it = p.constBegin(); it != p.constEnd(); ++it) {
            const QJsonObject member = it.value().toObject();
            // {"missing": true} demands that the key be absent. Members of the value that the
            // pattern does not mention are ignored.
            if (member.size() == 1 && member.value(QLatin1String("missing")) == QJsonValue(true)) {
                if (v.contains(it.key()))
                    return false;
                continue;
            }
            if (!v.contains(it.key()) || !matches(it.value(), v.value(it.key())))
                return false;
        }
        return true;
    }
    if (pattern.isArray()) {
        const QJsonArray p = pattern.toArray();
        const QJsonArray v = value.toArray();
        // Unlike objects, arrays must agree in length and order.
        if (!value.isArray() || p.size() != v.size())
            return false;
        for (qsizetype i = 0; i < p.size(); ++i)
            if (!matches(p[i], v[i]))
                return false;
        return true;
    }
    if (pattern.isDouble() && value.isDouble())
        return pattern.toDouble() == value.toDouble();
    return pattern == value;
}
