#pragma once

#include <functional>

// A scope marker of the performance log: the time between construction and
// destruction is delivered, with the scope's name, to the registered observers.
class CPerfLogProxy
{
public:
    explicit CPerfLogProxy(const char* scopeName);
    ~CPerfLogProxy();
    CPerfLogProxy(const CPerfLogProxy&) = delete;
    CPerfLogProxy& operator=(const CPerfLogProxy&) = delete;

    using Observer = std::function<void(const char* scopeName, long long elapsedNs)>;
    // Answers an id for removeObserver.
    static int addObserver(Observer observer);
    static void removeObserver(int id);

private:
    const char* m_scopeName;
    long long m_startNs;
};
