/*
 * Turns environment variables into the component's network settings. The numeric limits and the
 * plain-http switch are read together by load and kept in one shared object that current exposes;
 * host names are read afresh at each webHost call. Empty values fall back silently, while
 * malformed ones are logged and replaced by the default.
 */
#include "networksettings.h"

#include "logstream.h"
#include "onaircardrecords.h"

#include <QRegularExpression>

namespace {

constexpr char kTag[] = "NetworkSettings::fromEnvironment";
// The backend simulator's TLS and plain addresses as it is started for the defaults
// (glimmerix-backend --http 127.0.0.1:18080 --https 127.0.0.1:18443).
constexpr char kDefaultTlsHost[] = "127.0.0.1:18443";
constexpr char kDefaultPlainHost[] = "127.0.0.1:18080";
// By WebHost.
constexpr const char* kWebHostVariables[] = {"GLIMMERIX_LEVEL_HOST", "GLIMMERIX_LOGIN_HOST", "GLIMMERIX_MAIN_SITE_HOST",
                                             "GLIMMERIX_MOBILE_SITE_HOST", "GLIMMERIX_FEEDBACK_SITE_HOST"};

// Made on first use, so current() works before load and then gives the defaults. load assigns into
// the same object, so references handed out earlier see the new values.
NetworkSettings& currentSettings()
{
    static NetworkSettings s_settings;
    return s_settings;
}

// An out-of-range number is replaced, not clamped: a picture deadline of 500 is below 1000 and
// becomes 15000.
int boundedSetting(const char* variable, int fallback, int least, int most)
{
    const QString text = qEnvironmentVariable(variable).trimmed();
    if (text.isEmpty())
        return fallback;
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    if (ok && value >= least && value <= most)
        return value;
    GLOG(kLogWarn, kTag) << variable << " is not a whole number from " << least << " to " << most << ", using "
                         << fallback;
    return fallback;
}

QString hostSetting(const char* variable, const QString& fallback)
{
    const QString value = qEnvironmentVariable(variable).trimmed();
    if (value.isEmpty())
        return fallback;
    // A host name or address and an optional port, nothing that could change the path.
    static const QRegularExpression hostPort(
        QStringLiteral("^(\\[[0-9A-Fa-f:.]+\\]|[A-Za-z0-9](?:[A-Za-z0-9.-]*[A-Za-z0-9])?)(:[0-9]{1,5})?$"));
    // localhost:8080 and [::1]:443 match; a value with a scheme, a slash or a user part does not.
    if (!hostPort.match(value).hasMatch()) {
        GLOG(kLogWarn, "glimmerix::hostSetting") << variable << " is not host[:port], using " << fallback;
        return fallback;
    }
    return value;
}

} // namespace

NetworkSettings NetworkSettings::fromEnvironment()
{
    NetworkSettings settings;
    settings.pictureDeadlineMs = boundedSetting("GLIMMERIX_PICTURE_DEADLINE_MS", kDefaultPictureDeadlineMs,
                                                kMinPictureDeadlineMs, kMaxPictureDeadlineMs);
    settings.medalsPerAnswer =
        boundedSetting("GLIMMERIX_MEDALS_PER_ANSWER", kDefaultMedalsPerAnswer, kCardMedalSlots, kMaxMedalsPerAnswer);
    // Only 1 switches TLS off; true or yes leaves it on.
    settings.plainHttp = qEnvironmentVariable("GLIMMERIX_UNSAFE_PLAIN_HTTP").trimmed() == QLatin1String("1");
    if (settings.plainHttp)
        GLOG(kLogWarn, kTag) << "GLIMMERIX_UNSAFE_PLAIN_HTTP=1: the level service and the logged-in jump use plain "
                                "http, and the login ticket travels in the clear";
    return settings;
}

void NetworkSettings::load()
{
    currentSettings() = fromEnvironment();
}

const NetworkSettings& NetworkSettings::current()
{
    return currentSettings();
}

QString NetworkSettings::serviceScheme() const
{
    return plainHttp ? QStringLiteral("http") : QStringLiteral("https");
}

QString NetworkSettings::webHost(WebHost host) const
{
    // The main and feedback sites are in neither group, so their default stays the TLS address
    // even with plainHttp.
    const bool service = host == WebHost::LevelService || host == WebHost::LoginService;
    // The mobile site's activity pages are plain http whatever the services use.
    const bool plain = host == WebHost::MobileSite || (service && plainHttp);
    // The enum value is the index into kWebHostVariables, so both must keep the same order:
    // MobileSite is 3 and reads GLIMMERIX_MOBILE_SITE_HOST.
    return hostSetting(kWebHostVariables[static_cast<int>(host)],
                       QString::fromLatin1(plain ? kDefaultPlainHost : kDefaultTlsHost));
}
