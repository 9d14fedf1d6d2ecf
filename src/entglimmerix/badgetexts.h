#pragma once

#include <QCoreApplication>
#include <QString>

// What the badges say to a screen reader, in the component's language: the words for
// the badge in a row's description and for the same picture on the card.
class BadgeTexts
{
    Q_DECLARE_TR_FUNCTIONS(BadgeTexts)

public:
    // The level as its badge shows it (capped as the picture is).
    static QString singerLevel(int shownLevel);
    // The noble badge: the title from the user's noble record when there is one, else
    // the level; 101 to 107 are the expired forms.
    static QString noble(int nobleValue, const QString& title);
    static QString liveNotice(bool subscribed);
    static QString joinedActivity();
};
