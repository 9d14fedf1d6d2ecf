#include "cardsites.h"

#include "entprotocol.h"

namespace {

constexpr char kMainSiteVariable[] = "GLIMMERIX_MAIN_SITE_HOST";
constexpr char kMobileSiteVariable[] = "GLIMMERIX_MOBILE_SITE_HOST";
constexpr char kFeedbackSiteVariable[] = "GLIMMERIX_FEEDBACK_SITE_HOST";
// The backend simulator's HTTP address as it is started for the defaults.
constexpr char kDefaultSiteHost[] = "127.0.0.1:18080";

} // namespace

CardSites CardSites::fromSettings()
{
    const QString fallback = QString::fromLatin1(kDefaultSiteHost);
    CardSites sites;
    sites.mainHost = glimmerix::hostSetting(kMainSiteVariable, fallback);
    sites.mobileHost = glimmerix::hostSetting(kMobileSiteVariable, fallback);
    sites.feedbackHost = glimmerix::hostSetting(kFeedbackSiteVariable, fallback);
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
