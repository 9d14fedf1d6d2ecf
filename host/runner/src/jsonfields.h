#pragma once

#include "hostapi/iunk.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QSet>
#include <QString>

#include <optional>

// Reading and writing the values of scenario steps and events.
namespace jsonfields {

// A user id from a whole JSON number or a decimal string (for ids past 2^53).
std::optional<UID_T> toUid(const QJsonValue& value);
// Numbers while exact in a double, decimal strings beyond.
QJsonValue fromUid(UID_T uid);
QJsonArray fromUids(const QSet<UID_T>& uids); // ascending

std::optional<std::uint32_t> toU32(const QJsonValue& value);

// Reads a required member; false with "<name>: <why>" in *error.
bool requireUid(const QJsonObject& step, const char* name, UID_T* out, QString* error);
bool requireU32(const QJsonObject& step, const char* name, std::uint32_t* out, QString* error);
bool requireString(const QJsonObject& step, const char* name, QString* out, QString* error);

} // namespace jsonfields
