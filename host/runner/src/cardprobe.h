#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

class KivFrameWindow;

// What a scenario sees of the component's frame windows (its cards), from the widget
// tree alone: no component header is involved.
namespace cardprobe {

// The visible frame window of that object name, or the first visible one when name is
// empty; null when there is none.
KivFrameWindow* findVisible(const QString& name);

// One window of the "card" event: name, geometry, label texts and styles, pictures,
// button pictures, visibility of every named widget, their dynamic properties and the
// window's place in the stacking order.
QJsonObject describe(KivFrameWindow* window);

} // namespace cardprobe
