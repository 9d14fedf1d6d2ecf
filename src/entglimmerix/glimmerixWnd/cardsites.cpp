/*
 * Builds page addresses by joining a scheme, a configured host and a path as plain strings. Paths
 * must therefore begin with a slash, and nothing is escaped or checked on the way.
 */
#include "cardsites.h"

#include "networksettings.h"

CardSites CardSites::fromSettings()
{
    const NetworkSettings& settings = NetworkSettings::current();
    CardSites sites;
    sites.mainHost = settings.webHost(WebHost::MainSite);
    sites.mobileHost = settings.webHost(WebHost::MobileSite);
    sites.feedbackHost = settings.webHost(WebHost::FeedbackSite);
    return sites;
}

QString CardSites::mainPage(const QString& path) const
{
    return QStringLiteral("https://") + mainHost + path;
}

QString CardSites::mobilePage(const QString& path) const
{
    return QStringLiteral("http://") + mobileHost + path;
}

QString CardSites::mobileRoot() const
{
    return mobilePage(QStringLiteral("/"));
}

QString CardSites::feedbackRoot() const
{
    return QStringLiteral("https://") + feedbackHost + QStringLiteral("/");
}

QString CardSites::albumPage(const QString& albumLink) const
{
    const QString albums = mainPage(QStringLiteral("/u/photo/albums/"));
    QString page = albumLink;
    // A link ending in /zone/123/?page=albumList on the mobile host becomes /u/photo/albums/123 on
    // the main site. A link with neither prefix keeps its host and loses only the query.
    page.replace(QStringLiteral("http://") + mobileHost + QStringLiteral("/zone/"), albums);
    page.replace(QStringLiteral("https://") + mobileHost + QStringLiteral("/zone/"), albums);
    page.remove(QStringLiteral("/?page=albumList"));
    return page;
}
