#pragma once

class KivFrameWindow;

namespace glimmerix {

// Makes a frame built from a layout into one of the component's floating windows (the
// card, the tips window): frameless, translucent, deleted when closed, and never the
// active window. A card opens under the pointer while the user may be typing in the
// host; it takes no keyboard focus, its clicks still work, and its tooltips show
// although its window is never active.
void prepareFloatingFrame(KivFrameWindow* frame);

} // namespace glimmerix
