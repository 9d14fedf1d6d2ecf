#pragma once

// The entry's host interface getters by name, and the check of what a getter that
// answers nothing logs.

#include <QByteArray>
#include <QString>

class LogCollector;

bool callGetter(const QByteArray& name);

// The getter answers nothing and logs text once at level 1 under its tag (a null text:
// no line). Fails the running test otherwise.
void checkGetterLog(LogCollector& logs, const QByteArray& getter, const QString& text);
