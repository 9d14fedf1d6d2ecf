#pragma once

#include <QString>

// How the component uses the network, from the environment at each load
// (docs/settings.md): the deadline of one picture download, how many medals one noble
// answer may bring, and whether the level service and the logged-in jump may go over
// plain http.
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
};
