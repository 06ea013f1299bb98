#pragma once

// A question to one terminal window, answered on the window's own turn of
// the GUI thread. The request travels as an `Apply` notification holding the
// sending half of a one-value channel; the calling Lua coroutine waits on
// the receiving half. A window that is gone drops the notification, and
// with it the sender, so the wait ends with "receiving from an empty and
// closed channel"; so does an answer the window declines to give (none).
//
//   errors::Result<AsyncCall> body(lua_State* L) {
//     return ask_window(L, id, [](window_ports::WindowReadout& w) -> WindowAnswer {
//       return lua_api::LuaResults(...push what w says...);
//     });
//   }

#include <functional>
#include <optional>

#include "errors/error.h"
#include "lua-api/mux/async-method.h"
#include "lua-support/async-function.h"
#include "mux/pane/pane-types.h"

namespace gui::window_ports {
class WindowPorts;
}

namespace gui::lua_gui {

inline constexpr std::string_view kClosedChannel = "receiving from an empty and closed channel";

// None: the window does not answer.
using WindowAnswer = std::optional<errors::Result<lua_api::LuaResults>>;
using WindowQuestion = std::function<WindowAnswer(window_ports::WindowPorts&)>;

// Fails at once only where Lua cannot wait.
errors::Result<lua_support::AsyncCall> ask_window(lua_State* L, mux::WindowId window,
                                                  WindowQuestion question);

}  // namespace gui::lua_gui
