#include "ktutility/system.h"

#include <QDesktopServices>
#include <QUrl>

#include <map>

namespace KtUtility {
namespace system {

namespace {

std::map<int, OpenUrlObserver>& observers()
{
    static std::map<int, OpenUrlObserver> s_observers;
    return s_observers;
}

} // namespace

bool isWebAddress(const QUrl& url)
{
    const QString scheme = url.scheme(); // QUrl lower-cases the scheme
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        && !url.host().isEmpty();
}

bool openUrl(const std::wstring& url)
{
    const QString text = QString::fromStdWString(url).trimmed();
    // Tolerant, as the HTTP manager reads addresses: a space, "|", "{" or "}" is encoded
    // rather than refused; the scheme and host checks below still decide.
    const QUrl parsed(text, QUrl::TolerantMode);
    const bool accepted = isWebAddress(parsed);

    bool suppressed = false;
    const std::map<int, OpenUrlObserver> current = observers();
    for (const auto& entry : current)
        suppressed = entry.second(text, accepted) || suppressed;

    if (accepted && !suppressed)
        QDesktopServices::openUrl(parsed);
    return accepted;
}

int addOpenUrlObserver(OpenUrlObserver observer)
{
    static int s_nextId = 1;
    const int id = s_nextId++;
    observers().emplace(id, std::move(observer));
    return id;
}

void removeOpenUrlObserver(int id)
{
    observers().erase(id);
}

} // namespace system
} // namespace KtUtility
