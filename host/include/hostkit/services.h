/*
 * Two service objects the host offers the component: one takes data reports and keeps them in a
 * list, the other answers the logged-in user's id and passes named-signal subscriptions to a hub
 * it owns. The component calls in through the overridden interface methods, while the host sets
 * and reads the same state through the plain methods beside them.
 */
#pragma once

// The smaller host services of the kit, one object per service id; each answers its
// interfaces by queryInterface.

#include "hostkit/comobject.h"
#include "hostkit/namedsignals.h"

#include "hostapi/commonservices.h"

#include <QByteArray>

#include <functional>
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
    using ReportObserver = std::function<void(const Report&)>;

    void report(std::uint32_t kind, const void* bytes, std::uint32_t length, const std::wstring& tag,
                std::uint32_t category) override;

    // A reference to the live list: clearReports empties it under the caller, so copy what must
    // outlast that.
    const std::vector<Report>& reports() const { return m_reports; }
    void clearReports() { m_reports.clear(); }
    // Holds one observer at a time: setting another replaces it, and an empty function removes it.
    void setReportObserver(ReportObserver observer) { m_observer = std::move(observer); }

private:
    std::vector<Report> m_reports;
    ReportObserver m_observer;
};

// "com.zq.commonservice": the logged-in user and the named signals.
class HostCommonService : public ComObject<IZQAuthentication, IZQDebusHelper>
{
public:
    UID_T getUid() override { return m_uid; }
    void setUid(UID_T uid) { m_uid = uid; }

    bool subscribe(const char* serviceName, const char* signalName, QObject* receiver, const char* slotName) override
    {
        return m_namedSignals.subscribe(serviceName, signalName, receiver, slotName);
    }
    bool unsubscribe(const char* serviceName, const char* signalName, QObject* receiver, const char* slotName) override
    {
        return m_namedSignals.unsubscribe(serviceName, signalName, receiver, slotName);
    }

    // The hub itself, not a copy, so the host works on the same subscriptions that subscribe and
    // unsubscribe change.
    NamedSignalHub& namedSignals() { return m_namedSignals; }

private:
    // Answered by getUid until the first setUid.
    UID_T m_uid = 0;
    NamedSignalHub m_namedSignals;
};
