/*
 * Turns scenario text into a list of steps, one JSON object to a line, each kept with its line
 * number; the first bad line ends the parse with an error and no steps at all.
 */
#include "hostrunner/scenario.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonParseError>

std::optional<QList<ScenarioStep>> Scenario::parse(const QByteArray& text, QString* error)
{
    QList<ScenarioStep> steps;
    const QList<QByteArray> lines = text.split('\n');
    for (int i = 0; i < lines.size(); ++i) {
        // Trimming also drops the '\r' of Windows line ends, which load leaves in because it opens
        // the file without text mode.
        const QByteArray line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        QJsonParseError parseError;
        const QJsonDocument document = QJsonDocument::fromJson(line, &parseError);
        if (parseError.error != QJsonParseError::NoError) {
            *error = QStringLiteral("line %1: not valid JSON (%2 at column %3)")
                         .arg(i + 1)
                         .arg(parseError.errorString())
                         .arg(parseError.offset + 1);
            return std::nullopt;
        }
        if (!document.isObject() || !document.object().value(QLatin1String("action")).isString()) {
            *error = QStringLiteral("line %1: a step is an object with an \"action\" text").arg(i + 1);
            return std::nullopt;
        }
        steps.append(ScenarioStep{i + 1, document.object()});
    }
    // Text without any steps gives an empty list, not nullopt.
    return steps;
}

std::optional<QList<ScenarioStep>> Scenario::load(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    QString parseError;
    auto steps = parse(file.readAll(), &parseError);
    if (!steps)
        *error = QStringLiteral("%1: %2").arg(path, parseError);
    return steps;
}
