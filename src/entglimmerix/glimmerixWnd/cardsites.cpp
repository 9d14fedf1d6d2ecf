#include "cardsites.h"

#include "entprotocol.h"

namespace {

constexpr char kMainSiteVariable[] = "GLIMMERIX_MAIN_SITE_HOST";
constexpr char kMobileSiteVariable[] = "GLIMMERIX_MOBILE_SITE_HOST";
constexpr char kFeedbackSiteVariable[] = "GLIMMERIX_FEEDBACK_SITE_HOST";
// The backend simulator's HTTP and TLS addresses as it is started for the defaults
// (glimmerix-backend --http 127.0.0.1:18080 --https 127.0.0.1:18443).
constexpr char kDefaultPlainSiteHost[] = "127.0.0.1:18080";
constexpr char kDefaultTlsSiteHost[] = "127.0.0.1:18443";

} // namespace

CardSites CardSites::fromSettings()
{
    const QString tls = QString::fromLatin1(kDefaultTlsSiteHost);
    CardSites sites;
    sites.mainHost = glimmerix::hostSetting(kMainSiteVariable, tls);
    sites.mobileHost = glimmerix::hostSetting(kMobileSiteVariable, QString::fromLatin1(kDefaultPlainSiteHost));
    sites.feedbackHost = glimmerix::hostSetting(kFeedbackSiteVariable, tls);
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
    page.replace(QStringLiteral("http://") + mobileHost + QStringLiteral("/zone/"), albums);
    page.replace(QStringLiteral("https://") + mobileHost + QStringLiteral("/zone/"), albums);
    page.remove(QStringLiteral("/?page=albumList"));
    return page;
}
