// The awaited GuiWin methods: each converts its arguments, then asks the
// window on its own turn and returns what it answered.

#include <lua.hpp>

#include "config/actions/key-assignment.h"
#include "gui/lua-gui/gui-win-object.h"
#include "gui/lua-gui/window-request.h"
#include "gui/selection/selection-text.h"
#include "gui/lua-gui/log-targets.h"
#include "gui/lua-gui/lua-dimensions.h"
#include "gui/window-ports/window-ports.h"
#include "logging/log.h"
#include "lua-api/mux/lua-values.h"
#include "lua-api/mux/mux-pane.h"
#include "lua-api/vantile-funcs/escape-rendering.h"
#include "lua-support/lua-convert.h"
#include "mux/pane/unknown-ids.h"
#include "mux/registry/mux.h"

namespace gui::lua_gui {
namespace {

using lua_api::LuaResults;
using lua_support::AsyncCall;
using window_ports::WindowReadout;

constexpr std::string_view kKeyAssignmentType = "config::keyassignment::KeyAssignment";

LuaResults one_boolean(bool value) {
  return [value](lua_State* L) -> errors::Result<int> {
    lua_pushboolean(L, value);
    return 1;
  };
}

LuaResults optional_text(std::optional<std::string> text) {
  return [text = std::move(text)](lua_State* L) -> errors::Result<int> {
    if (auto pushed = lua_api::push_optional_text(L, text); !pushed) {
      return std::unexpected(pushed.error());
    }
    return 1;
  };
}

LuaResults dynamic_value_result(dynamic_value::Value value) {
  return [value = std::move(value)](lua_State* L) -> errors::Result<int> {
    if (auto pushed = lua_support::dynamic_to_lua_value(L, value); !pushed) {
      return std::unexpected(pushed.error());
    }
    return 1;
  };
}

template <const char* Name>
errors::Result<mux::WindowId> self(lua_State* L) {
  static constexpr lua_api::IdMethod kMethod{Name, nullptr};
  return lua_api::self_id(L, kGuiWinKind, kMethod);
}

template <const char* Name, auto Answer>
errors::Result<AsyncCall> plain_request(lua_State* L) {
  auto id = self<Name>(L);
  if (!id) return std::unexpected(id.error());
  return ask_window(L, *id, Answer);
}

WindowAnswer dimensions(WindowReadout& w) {
  return dynamic_value_result(dimensions_to_dynamic(w.dimensions(), w.window_state()));
}

WindowAnswer focused(WindowReadout& w) { return one_boolean(w.focused()); }

WindowAnswer leader(WindowReadout& w) {
  const auto& until = w.key_input().leader_active_until;
  return one_boolean(until && *until > repaint::Clock::now());
}

WindowAnswer key_table(WindowReadout& w) { return optional_text(w.current_key_table_name()); }

WindowAnswer modifiers(WindowReadout& w) {
  input_types::Modifiers mods = input_types::Modifiers::NONE;
  input_types::KeyboardLedState leds;
  if (const auto& seen = w.key_input().modifiers_and_leds) {
    mods = seen->first;
    leds = seen->second;
  }
  return LuaResults([mods = mods.to_string(), leds = leds.to_string()](
                        lua_State* L) -> errors::Result<int> {
    lua_pushlstring(L, mods.data(), mods.size());
    lua_pushlstring(L, leds.data(), leds.size());
    return 2;
  });
}

WindowAnswer active_pane(window_ports::AssignmentPerformer& w) {
  auto pane = w.get_active_pane_or_overlay();
  if (!pane) return optional_text(std::nullopt);  // nil
  const mux::PaneId id = pane->pane_id();
  return LuaResults([id](lua_State* L) -> errors::Result<int> {
    if (auto pushed = lua_api::push_mux_pane(L, id); !pushed) {
      return std::unexpected(pushed.error());
    }
    return 1;
  });
}

WindowAnswer effective_config(WindowReadout& w) {
  return dynamic_value_result(w.config()->to_dynamic());
}

WindowAnswer current_event(WindowReadout& w) {
  const auto& event = w.mouse_input().current_event;
  if (!event) return optional_text(std::nullopt);  // nil
  return dynamic_value_result(*event);
}

WindowAnswer composition(WindowReadout& w) { return optional_text(w.composition()); }

// Null, as nothing was set, comes back as nil.
WindowAnswer config_overrides(window_ports::ConfigOverrides& w) {
  return dynamic_value_result(w.config_overrides());
}

constexpr char kGetDimensions[] = "get_dimensions";
constexpr char kIsFocused[] = "is_focused";
constexpr char kLeaderIsActive[] = "leader_is_active";
constexpr char kActiveKeyTable[] = "active_key_table";
constexpr char kKeyboardModifiers[] = "keyboard_modifiers";
constexpr char kActivePane[] = "active_pane";
constexpr char kEffectiveConfig[] = "effective_config";
constexpr char kSelectionText[] = "get_selection_text_for_pane";
constexpr char kPerformAction[] = "perform_action";
constexpr char kCurrentEvent[] = "current_event";
constexpr char kCompositionStatus[] = "composition_status";
constexpr char kGetConfigOverrides[] = "get_config_overrides";
constexpr char kSelectionEscapes[] = "get_selection_escapes_for_pane";

errors::Result<AsyncCall> selection_text(lua_State* L) {
  auto id = self<kSelectionText>(L);
  if (!id) return std::unexpected(id.error());
  static constexpr lua_api::IdMethod kMethod{kSelectionText, nullptr};
  const lua_api::MethodCall call(L, *id, kGuiWinKind, kMethod);
  auto pane_id = call.object(2, lua_api::kMuxPaneKind);
  if (!pane_id) return std::unexpected(pane_id.error());
  return ask_window(L, *id, [pane_id = *pane_id](window_ports::PaneSelections& w) -> WindowAnswer {
    auto mux = mux::Mux::try_get();
    auto pane = mux ? mux->get_pane(pane_id) : nullptr;
    if (!pane) {
      logging::error(kWindowLogTarget, "pane id {} is not valid", pane_id);
      return std::nullopt;
    }
    return optional_text(w.selection_text(*pane));
  });
}

// A failure is answered as nil and its text, not raised.
errors::Result<AsyncCall> selection_escapes(lua_State* L) {
  auto id = self<kSelectionEscapes>(L);
  if (!id) return std::unexpected(id.error());
  static constexpr lua_api::IdMethod kMethod{kSelectionEscapes, nullptr};
  const lua_api::MethodCall call(L, *id, kGuiWinKind, kMethod);
  auto pane_id = call.object(2, lua_api::kMuxPaneKind);
  if (!pane_id) return std::unexpected(pane_id.error());
  return ask_window(L, *id, [pane_id = *pane_id](window_ports::PaneSelections& w) -> WindowAnswer {
    auto rendered = [&]() -> errors::Result<std::string> {
      auto mux = mux::Mux::try_get();
      if (!mux) return errors::fail("no mux");
      auto pane = mux->get_pane(pane_id);
      if (!pane) return mux::no_such_pane(pane_id);
      return lua_api::vantile_funcs::lines_to_escapes(
          selection::selection_lines(w.selection(pane_id), *pane));
    }();
    if (rendered) return optional_text(std::move(*rendered));
    return LuaResults([text = rendered.error().to_string()](lua_State* L) -> errors::Result<int> {
      lua_pushnil(L);
      lua_pushlstring(L, text.data(), text.size());
      return 2;
    });
  });
}

errors::Result<AsyncCall> perform_action(lua_State* L) {
  auto id = self<kPerformAction>(L);
  if (!id) return std::unexpected(id.error());
  static constexpr lua_api::IdMethod kMethod{kPerformAction, nullptr};
  const lua_api::MethodCall call(L, *id, kGuiWinKind, kMethod);
  auto action = lua_support::from_lua_via_dynamic<config::KeyAssignment>(L, 2, kKeyAssignmentType);
  if (!action) return std::unexpected(call.argument_error(2, action.error()));
  auto pane_id = call.object(3, lua_api::kMuxPaneKind);
  if (!pane_id) return std::unexpected(pane_id.error());
  return ask_window(
      L, *id,
      [action = std::move(*action),
       pane_id = *pane_id](window_ports::WindowPorts& w) -> WindowAnswer {
        auto performed = [&]() -> errors::Result<void> {
          auto pane = w.get_active_pane_or_overlay();
          if (!pane) return errors::fail("there is no active pane!?");
          if (pane->pane_id() != pane_id) {
            auto mux = mux::Mux::try_get();
            pane = mux ? mux->get_pane(pane_id) : nullptr;
            if (!pane) return errors::failf("pane id {} is not valid", pane_id);
          }
          auto result = w.perform_key_assignment(pane, action);
          if (!result) {
            return std::unexpected(std::move(result.error()).add_context("perform_key_assignment"));
          }
          return {};
        }();
        w.invalidate();
        if (!performed) return errors::Result<LuaResults>(std::unexpected(performed.error()));
        return LuaResults([](lua_State*) -> errors::Result<int> { return 0; });
      });
}

}  // namespace

int gui_win_get_dimensions(lua_State* L) {
  return lua_support::async_lua_function<plain_request<kGetDimensions, dimensions>>(L);
}
int gui_win_get_selection_text_for_pane(lua_State* L) {
  return lua_support::async_lua_function<selection_text>(L);
}
int gui_win_perform_action(lua_State* L) {
  return lua_support::async_lua_function<perform_action>(L);
}
int gui_win_effective_config(lua_State* L) {
  return lua_support::async_lua_function<plain_request<kEffectiveConfig, effective_config>>(L);
}
int gui_win_is_focused(lua_State* L) {
  return lua_support::async_lua_function<plain_request<kIsFocused, focused>>(L);
}
int gui_win_leader_is_active(lua_State* L) {
  return lua_support::async_lua_function<plain_request<kLeaderIsActive, leader>>(L);
}
int gui_win_active_key_table(lua_State* L) {
  return lua_support::async_lua_function<plain_request<kActiveKeyTable, key_table>>(L);
}
int gui_win_keyboard_modifiers(lua_State* L) {
  return lua_support::async_lua_function<plain_request<kKeyboardModifiers, modifiers>>(L);
}
int gui_win_current_event(lua_State* L) {
  return lua_support::async_lua_function<plain_request<kCurrentEvent, current_event>>(L);
}
int gui_win_composition_status(lua_State* L) {
  return lua_support::async_lua_function<plain_request<kCompositionStatus, composition>>(L);
}
int gui_win_get_config_overrides(lua_State* L) {
  return lua_support::async_lua_function<plain_request<kGetConfigOverrides, config_overrides>>(L);
}
int gui_win_get_selection_escapes_for_pane(lua_State* L) {
  return lua_support::async_lua_function<selection_escapes>(L);
}
int gui_win_active_pane(lua_State* L) {
  return lua_support::async_lua_function<plain_request<kActivePane, active_pane>>(L);
}

}  // namespace gui::lua_gui
