#pragma once

#include <QString>

#include <functional>
#include <string>

class QUrl;

namespace KtUtility {
namespace system {

// Opens an http or https address in the user's browser. Addresses reach this from
// remote data, so every other scheme (file:, javascript:, custom handlers, ...) and
// anything that is not an absolute address with a host is refused. Answers whether
// the address was accepted.
bool openUrl(const std::wstring& url);

// An absolute http or https address with a host: the only kind openUrl() accepts.
bool isWebAddress(const QUrl& url);

// Sees every call: the address as given and whether it was accepted. An observer
// that answers true keeps the browser from being started (tests, the host kit).
using OpenUrlObserver = std::function<bool(const QString& url, bool accepted)>;
int addOpenUrlObserver(OpenUrlObserver observer);
void removeOpenUrlObserver(int id);

} // namespace system
} // namespace KtUtility
