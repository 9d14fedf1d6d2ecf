#pragma once

#include <QCoreApplication>
#include <QHash>
#include <QString>

class KivWidget;
class QWidget;

// What a screen reader hears of the card beside what it shows: the window's name (the
// user and the kind of card), names for the controls that are pictures only, and words
// for the pictures that carry some (the medal count, the plate). Only accessible names
// are set here: nothing of it is drawn.
class CardSpeech
{
    Q_DECLARE_TR_FUNCTIONS(CardSpeech)

public:
    // "Aurora — 歌手名片" for a singer card (kind 0), "… — 贵族名片" for a noble card.
    static QString windowName(int kind, const QString& nickName);
    static QString medalRow(int shownMedals);
    static QString plate(const QString& plateNumber);
    // Names the picture-only controls among a card's widgets (by object name).
    static void nameControls(const QHash<QString, KivWidget*>& widgets);
    // Tells a listening screen reader that the card opened, as Qt's message boxes do.
    static void announceOpened(QWidget* frame);
};
