#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// A scenario file: JSON lines, one step object per line with an "action" member;
// blank lines and lines starting with '#' are skipped.
struct ScenarioStep
{
    int line = 0;
    QJsonObject json;
    QString action() const { return json.value(QStringLiteral("action")).toString(); }
};

class Scenario
{
public:
    static std::optional<QList<ScenarioStep>> parse(const QByteArray& text, QString* error);
    static std::optional<QList<ScenarioStep>> load(const QString& path, QString* error);
};
