#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

namespace glimmerix {

// "yyyy-MM-dd HH:mm:ss" read as a date and a clock time apart, so that a time which a
// daylight-saving change skips still gives its date. False when the text does not
// match.
bool readDateAndTime(const QString& text, QDate* date, QTime* time);

// The local date and time of "yyyy-MM-dd HH:mm:ss"; invalid when the text does not
// match. A clock time that a daylight-saving change skips is taken as that long after
// the start of its day, which is the time the clock shows after the change (02:30 on
// a day whose clocks go from 02:00 to 03:00 is 03:30).
QDateTime readLocalDateTime(const QString& text);

} // namespace glimmerix
