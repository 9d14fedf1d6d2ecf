/*
 * Measures how long a scope object lives and reports the nanoseconds to each observer from its
 * destructor.
 */
#include "ktbase/perflog.h"

#include <chrono>
#include <map>

namespace {

std::map<int, CPerfLogProxy::Observer>& observers()
{
    static std::map<int, CPerfLogProxy::Observer> s_observers;
    return s_observers;
}

long long nowNs()
{
    using namespace std::chrono;
    // The steady clock does not jump when the system time is set, so a difference cannot come out
    // negative.
    return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

CPerfLogProxy::CPerfLogProxy(const char* scopeName)
    : m_scopeName(scopeName)
    , m_startNs(nowNs())
{
}

CPerfLogProxy::~CPerfLogProxy()
{
    if (observers().empty())
        return;
    // Taken before the copy and the calls, so that the observers' own time is not counted.
    const long long elapsed = nowNs() - m_startNs;
    // A copy, so that an observer may add or remove observers.
    const std::map<int, Observer> current = observers();
    for (const auto& entry : current)
        entry.second(m_scopeName, elapsed);
}

int CPerfLogProxy::addObserver(Observer observer)
{
    static int s_nextId = 1;
    const int id = s_nextId++;
    observers().emplace(id, std::move(observer));
    return id;
}

void CPerfLogProxy::removeObserver(int id)
{
    observers().erase(id);
}
