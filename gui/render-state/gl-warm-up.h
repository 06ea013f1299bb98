#pragma once

// The OpenGL work of a window's first frame done ahead, on the GL driver's
// preload thread with the first context current (window::egl's context
// warm-up): the glyph programs compiled and linked, and one draw of each in
// the state a frame draws in, so that a software renderer generates the
// code of those draws then. The window that takes the context takes the
// programs too. Once the window's first frame has gone out, the clear
// that starts every frame drawn only where it changed is done once as well.
//
//   window::egl::set_context_warm_up(render_state::warm_up_gl_context);
//   ...
//   auto draw_state = render_state::take_warmed_draw_state(*gl_context);
//   ...  // the first frame sent
//   render_state::warm_up_partial_frames(*state);

#include <functional>
#include <memory>
#include <optional>

#include "gui/render-state/render-state.h"
#include "gui/render/gl-draw-state.h"
#include "window/egl/gl-context.h"

namespace gui::render_state {

// With a context current: compiles the programs, then draws with each
// while `waited_for` stays false. Null when the programs do not compile:
// the window compiles them again and reports why.
std::shared_ptr<void> warm_up_gl_context(const std::function<bool()>& waited_for);

// The programs warm_up_gl_context made in `context`'s own GL context, once;
// none for another context or a second call.
std::optional<render::GlDrawState> take_warmed_draw_state(const window::egl::GlContext& context);

// With the state's context current, once for a window that takes pixels:
// a clear limited to a box, in a target of its own. A software renderer
// generates the code of such a clear on its first use, some 10 ms, and
// every frame but a window's first starts with one where no opaque fill
// covers the window (a translucent one, a background image): done after
// the first frame, it is not paid by the echo of the first key. The
// window's frame and the bound framebuffer are left as they were.
void warm_up_partial_frames(RenderState& state);

}  // namespace gui::render_state
