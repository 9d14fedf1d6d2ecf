#pragma once

// The host services of the kit, one object per service id; each answers its
// interfaces by queryInterface.

#include "hostkit/comobject.h"

#include "hostapi/commonservices.h"

#include <QByteArray>

#include <string>
#include <vector>

// "com.zq.mainframeservice": records every report.
class HostMainFrameService : public ComObject<IZQDataReport>
{
public:
    struct Report
    {
        std::uint32_t kind = 0;
        QByteArray bytes;
        std::wstring tag;
        std::uint32_t category = 0;
    };

    void report(std::uint32_t kind, const void* bytes, std::uint32_t length, const std::wstring& tag,
                std::uint32_t category) override;

    const std::vector<Report>& reports() const { return m_reports; }
    void clearReports() { m_reports.clear(); }

private:
    std::vector<Report> m_reports;
};

// "com.zq.commonservice": the logged-in user.
class HostCommonService : public ComObject<IZQAuthentication>
{
public:
    UID_T getUid() override { return m_uid; }
    void setUid(UID_T uid) { m_uid = uid; }

private:
    UID_T m_uid = 0;
};
