#pragma once

#include <QString>
#include <QStringList>

class KivFrameWindow;

// Fills a card frame built from the card layout the way the card window does, so that
// tests and snapshots see the boxes the user sees.
namespace cardscene {

const QString kImages = QStringLiteral(":/theme/entglimmerix/resources/image/");
const QString kCardLayout = QStringLiteral(":/theme/entglimmerix/resources/layout/GlimmerixTitle.xml");

struct SingerCard
{
    int level = 20;
    QString nick;
    QString photo;            // empty: the placeholder stays
    bool subscribed = false;
    bool activity = false;
    QStringList medals;       // up to six pictures
};

struct NobleCard
{
    int nobleLevel = 5;
    QString nick;
    QString car;              // empty: no car picture
    QString plateImage;       // empty: no plate
    QString plateText;
    QString renewalText;      // empty: the renewal strip stays hidden
    QStringList medals;
};

// Both answer the card's height: 463 less the hidden boxes.
int fillSinger(KivFrameWindow* frame, const SingerCard& card);
int fillNoble(KivFrameWindow* frame, const NobleCard& card);

} // namespace cardscene
