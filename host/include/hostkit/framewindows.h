#pragma once

#include <QList>

class KivFrameWindow;

// The frame windows (the component's cards) on the screen now, in creation order:
// what the host sees of them, from the widget tree alone.
QList<KivFrameWindow*> visibleFrameWindows();
