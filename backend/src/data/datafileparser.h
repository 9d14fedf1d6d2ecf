#pragma once

#include "glimmerixbackend/backenddata.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <functional>
#include <optional>

namespace glimmerix::backend {

// Reads the data file schema strictly: unknown keys, wrong types, duplicate
// users and ids that collide on the wire are errors, each named by its path
// ("users[2].noble.level: ...").
class DataFileParser
{
public:
    DataFileParser(const QDateTime& now, QString* error);

    std::optional<BackendData> parse(const QByteArray& json);

private:
    bool parseUser(const QJsonValue& value, const QString& path, UserRecord* user);
    bool parseSinger(const QJsonValue& value, const QString& path, SingerRecord* singer);
    bool parseNoble(const QJsonValue& value, const QString& path, NobleRecord* noble);
    bool parseCar(const QJsonValue& value, const QString& path, CarRecord* car);
    bool parseSubscriptions(const QJsonValue& value, const QString& path, BackendData* data);
    bool parseLevelReplies(const QJsonValue& value, const QString& path, BackendData* data);

    // parseElement(element, its path) for each element of an optional array; absent is empty.
    bool eachElement(const QJsonValue& value, const QString& path, const QString& notAnArray,
                     const std::function<bool(const QJsonValue&, const QString&)>& parseElement);
    bool object(const QJsonValue& value, const QString& path, const QStringList& keys, QJsonObject* out);
    bool unsignedNumber(const QJsonObject& object, const QString& key, const QString& path, quint64 max, quint64* out,
                        bool required = false);
    bool u32(const QJsonObject& object, const QString& key, const QString& path, quint32* out);
    bool text(const QJsonObject& object, const QString& key, const QString& path, QString* out);
    bool flag(const QJsonObject& object, const QString& key, const QString& path, bool* out);
    bool fail(const QString& path, const QString& message);
    std::nullopt_t failed(const QString& path, const QString& message);

    QDateTime m_now;
    QString* m_error;
};

} // namespace glimmerix::backend
