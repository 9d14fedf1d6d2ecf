#pragma once

#include "hostkit/comobject.h"

#include "hostapi/imservices.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <string>

// A user's named text properties, as the buddy list answers them.
class HostPropBag : public ComObject<IPropBagWrapper>
{
public:
    explicit HostPropBag(std::map<std::wstring, std::wstring> values)
        : m_values(std::move(values))
    {
    }
    std::wstring getString(const std::wstring& name) override;

private:
    std::map<std::wstring, std::wstring> m_values;
};

// "com.zq.imgroupservice": requestUserInfo is answered later (from the event loop,
// never inside the call) through userInfoSignal, for users whose information the
// kit knows; other requests wait until setUserInfo gives it.
class HostBuddyList : public ComObject<IZQBuddyList>
{
public:
    void requestUserInfo(UID_T uid, std::uint32_t flags) override;
    sigslot::signal2<UID_T, comptr<IPropBagWrapper>>& userInfoSignal() override { return m_userInfo; }

    // Stores the user's properties (e.g. L"imid") and answers a waiting request.
    void setUserInfo(UID_T uid, const std::map<std::wstring, std::wstring>& values);
    // Raises userInfoSignal for the user now, asked for or not (empty bag when unknown).
    void deliverUserInfo(UID_T uid);

    const QList<UID_T>& requests() const { return m_requests; }
    void setRequestObserver(std::function<void(UID_T)> observer) { m_requestObserver = std::move(observer); }
    bool isWaiting(UID_T uid) const { return m_waiting.contains(uid); }

private:
    void answerLater(UID_T uid);

    sigslot::signal2<UID_T, comptr<IPropBagWrapper>> m_userInfo;
    QMap<UID_T, std::map<std::wstring, std::wstring>> m_known;
    QList<UID_T> m_waiting;
    QList<UID_T> m_requests;
    std::function<void(UID_T)> m_requestObserver;
    QObject m_timerContext; // pending answers die with the service
};
