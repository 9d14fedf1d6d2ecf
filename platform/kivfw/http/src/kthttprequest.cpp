/*
 * Stores a request's settings as given, without checking them.
 */
#include "kivfw/kthttprequest.h"

KTHttpRequest::KTHttpRequest(const QString& url, const QString& cacheFolder, int cachePolicy, bool refresh)
    : m_url(url)
    , m_cacheFolder(cacheFolder)
    , m_cachePolicy(cachePolicy)
    , m_refresh(refresh)
{
}

void KTHttpRequest::setCacheFileName(const QString& name)
{
    // The flag records that a name was given, even an empty one.
    m_hasCacheFileName = true;
    m_cacheFileName = name;
}
