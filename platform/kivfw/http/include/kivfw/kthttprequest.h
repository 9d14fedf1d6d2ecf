#pragma once

#include "kivfw/kthttpglobal.h"

#include <QByteArray>
#include <QString>

#include <functional>

// What to fetch and where to keep it. Handed to KTHttpManager::get, which owns it
// from then on.
class KTHTTP_EXPORT KTHttpRequest
{
public:
    enum CachePolicy {
        // The body is kept in memory only; nothing is written.
        NoCache = 0,
        // The body is stored under the cache folder; when the file is already
        // there the request is answered from it without any network traffic.
        PreferCache = 1,
    };

    // refresh: with PreferCache, fetch again even when the file is stored (and
    // replace it); ignored with NoCache.
    explicit KTHttpRequest(const QString& url, const QString& cacheFolder = QString(), int cachePolicy = NoCache,
                           bool refresh = false);

    // The stored file's name inside the cache folder. Without one, the URL's last
    // path segment is used. A name that is empty, "." or "..", or that holds a
    // separator, makes the request fail without writing anything.
    void setCacheFileName(const QString& name);
    bool hasCacheFileName() const { return m_hasCacheFileName; }
    QString cacheFileName() const { return m_cacheFileName; }

    // The whole transfer must end within ms, however steadily data flows; 0 (the
    // default) sets no deadline, only the manager's stall limit applies.
    void setDeadline(int ms) { m_deadlineMs = ms > 0 ? ms : 0; }
    int deadline() const { return m_deadlineMs; }

    // Judges a body before it is stored or handed over: an empty answer accepts it,
    // any other is the reason it is refused, and the request fails with it. A stored
    // file the check refuses is not answered from; it is fetched again.
    using BodyCheck = std::function<QString(const QByteArray& body)>;
    void setBodyCheck(BodyCheck check) { m_bodyCheck = std::move(check); }
    const BodyCheck& bodyCheck() const { return m_bodyCheck; }

    void setTag(const QString& tag) { m_tag = tag; }
    QString tag() const { return m_tag; }

    QString url() const { return m_url; }
    QString cacheFolder() const { return m_cacheFolder; }
    int cachePolicy() const { return m_cachePolicy; }
    bool refresh() const { return m_refresh; }

private:
    QString m_url;
    QString m_cacheFolder;
    int m_cachePolicy;
    bool m_refresh;
    bool m_hasCacheFileName = false;
    QString m_cacheFileName;
    QString m_tag;
    int m_deadlineMs = 0;
    BodyCheck m_bodyCheck;
};
