#include "datetimetext.h"

#include <QStringList>

namespace glimmerix {

bool readDateAndTime(const QString& text, QDate* date, QTime* time)
{
    const QStringList parts = text.split(QLatin1Char(' '), Qt::KeepEmptyParts);
    if (parts.size() != 2)
        return false;
    *date = QDate::fromString(parts.at(0), QStringLiteral("yyyy-MM-dd"));
    *time = QTime::fromString(parts.at(1), QStringLiteral("HH:mm:ss"));
    return date->isValid() && time->isValid();
}

QDateTime readLocalDateTime(const QString& text)
{
    QDate date;
    QTime time;
    if (!readDateAndTime(text, &date, &time))
        return QDateTime();
    const QDateTime local(date, time);
    if (local.isValid())
        return local;
    // In a skipped hour: the offset in force when the day began, read back as local time.
    const QDateTime dayStart = date.startOfDay();
    return QDateTime(date, time, Qt::OffsetFromUTC, dayStart.offsetFromUtc()).toLocalTime();
}

} // namespace glimmerix
