#include "networksettings.h"

#include "logstream.h"
#include "onaircardrecords.h"

namespace {

constexpr char kTag[] = "NetworkSettings::fromEnvironment";

NetworkSettings& currentSettings()
{
    static NetworkSettings s_settings;
    return s_settings;
}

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

} // namespace

NetworkSettings NetworkSettings::fromEnvironment()
{
    NetworkSettings settings;
    settings.pictureDeadlineMs = boundedSetting("GLIMMERIX_PICTURE_DEADLINE_MS", kDefaultPictureDeadlineMs,
                                                kMinPictureDeadlineMs, kMaxPictureDeadlineMs);
    settings.medalsPerAnswer =
        boundedSetting("GLIMMERIX_MEDALS_PER_ANSWER", kDefaultMedalsPerAnswer, kCardMedalSlots, kMaxMedalsPerAnswer);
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
