/*
 * Records each data report in memory and passes it to an optional observer.
 */
#include "hostkit/services.h"

void HostMainFrameService::report(std::uint32_t kind, const void* bytes, std::uint32_t length, const std::wstring& tag,
                                  std::uint32_t category)
{
    Report entry;
    entry.kind = kind;
    // A null pointer or zero length leaves the bytes empty.
    if (bytes && length > 0)
        entry.bytes = QByteArray(static_cast<const char*>(bytes), static_cast<qsizetype>(length));
    entry.tag = tag;
    entry.category = category;
    m_reports.push_back(entry);
    if (m_observer)
        m_observer(entry);
}
