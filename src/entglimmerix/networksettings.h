#pragma once

#include <QString>

// The web hosts the component reaches; each is a setting of its own.
enum class WebHost { LevelService, LoginService, MainSite, MobileSite, FeedbackSite };

// How the component uses the network, from the environment (docs/settings.md): read at
// each load, the deadline of one picture download, how many medals one noble answer may
// bring, and whether the level service and the logged-in jump may go over plain http;
// read when asked, the web hosts.
struct NetworkSettings
{
    static constexpr int kDefaultPictureDeadlineMs = 15000;
    static constexpr int kMinPictureDeadlineMs = 1000;
    static constexpr int kMaxPictureDeadlineMs = 600000;
    // Far above any real noble; never below the medals a card shows.
    static constexpr int kDefaultMedalsPerAnswer = 256;
    static constexpr int kMaxMedalsPerAnswer = 100000;

    int pictureDeadlineMs = kDefaultPictureDeadlineMs;
    int medalsPerAnswer = kDefaultMedalsPerAnswer;
    // Off unless GLIMMERIX_UNSAFE_PLAIN_HTTP=1: the jump carries the login ticket.
    bool plainHttp = false;

    // GLIMMERIX_PICTURE_DEADLINE_MS, GLIMMERIX_MEDALS_PER_ANSWER and
    // GLIMMERIX_UNSAFE_PLAIN_HTTP; a malformed or out-of-range value is logged and the
    // default used.
    static NetworkSettings fromEnvironment();
    // Reads the environment into current(); the module manager does it at load.
    static void load();
    // What the last load read; the defaults before any.
    static const NetworkSettings& current();

    // "https", or "http" with plainHttp.
    QString serviceScheme() const;

    // A web host's setting, HOST[:PORT], read from its variable now: the level data
    // service reads the services' when it is made, a card window the sites' when it is
    // made. Unset or malformed, the default: the backend simulator's TLS address, its
    // plain one for the mobile site and, with plainHttp, for the services.
    QString webHost(WebHost host) const;
};
