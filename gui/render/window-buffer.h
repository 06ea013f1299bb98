#pragma once

// Whether the window's own back buffer still holds the last frame after a
// swap: asked of EGL for the current draw surface (the preserved swap
// behaviour, requested when the surface's configuration offers it). Where
// it does, a frame is drawn straight into the window where it changed;
// elsewhere through a frame target of our own (gl-frame-target.h).

namespace gui::render::gl {

// For the EGL draw surface now current; false without one.
bool window_buffer_preserved();

}  // namespace gui::render::gl
