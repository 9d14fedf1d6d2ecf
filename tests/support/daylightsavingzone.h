#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <time.h>

// For as long as the object lives, local time follows a zone whose clocks go from 02:00
// to 03:00 on the last Sunday of March (a POSIX rule: no zone database needed).
class DaylightSavingZone
{
public:
    DaylightSavingZone()
        : m_had(qEnvironmentVariableIsSet("TZ"))
        , m_zone(qgetenv("TZ"))
    {
        qputenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3");
        tzset();
    }
    ~DaylightSavingZone()
    {
        if (m_had)
            qputenv("TZ", m_zone);
        else
            qunsetenv("TZ");
        tzset();
    }
    DaylightSavingZone(const DaylightSavingZone&) = delete;
    DaylightSavingZone& operator=(const DaylightSavingZone&) = delete;

private:
    bool m_had;
    QByteArray m_zone;
};
