#pragma once

// What a badge says, for hosts that read their rows aloud: a screen reader hears a row's
// badges in its description. A handler that has words for its badge offers this beside
// ITreeIndicatorHandler, whose slots stay as they are; the host finds it through the
// handler's object:
//
//     auto* text = qobject_cast<ITreeIndicatorText*>(handler->handlerObject());
//
// (Qt's interface cast compares the identifier below as text, so it holds across the
// library boundary like the host's own identifiers.)

#include "hostapi/treeindicator.h"

#include <QObject>
#include <QString>

class ITreeIndicatorText
{
public:
    // What the badge shows for this user, short, in the component's language
    // ("歌手等级 7"); empty when it shows nothing.
    virtual QString indicatorText(ITreeIndicatorUser* user) = 0;

protected:
    ~ITreeIndicatorText() = default;
};

#define ITreeIndicatorText_iid "ITreeIndicatorText_UUID"
Q_DECLARE_INTERFACE(ITreeIndicatorText, ITreeIndicatorText_iid)
