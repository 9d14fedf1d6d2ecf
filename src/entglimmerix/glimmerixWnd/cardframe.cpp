/*
 * Sets the window flags and attributes of a floating frame; a null frame is ignored.
 */
#include "cardframe.h"

#include "kivfw/kivframewindow.h"

namespace glimmerix {

void prepareFloatingFrame(KivFrameWindow* frame)
{
    if (!frame)
        return;
    frame->setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    frame->setAttribute(Qt::WA_TranslucentBackground);
    frame->setAttribute(Qt::WA_DeleteOnClose);
    frame->setAttribute(Qt::WA_ShowWithoutActivating);
    frame->setAttribute(Qt::WA_AlwaysShowToolTips);
    frame->setFocusPolicy(Qt::NoFocus);
    // The viewport is a widget with its own focus policy, which the frame's setting does not
    // cover.
    frame->viewport()->setFocusPolicy(Qt::NoFocus);
}

} // namespace glimmerix
