# The terminal window: one GUI window showing one multiplexer window, its owned parts (pane and tab view state, event throttle, animations, frame road, focus, size requests, tab bar, title and status, input), its creation, event dispatch, notifications and the passes of a frame.
list(APPEND GUI_SOURCES
  term-window/background-pass.cpp
  term-window/borders-pass.cpp
  term-window/animations.cpp
  term-window/frame-stats.cpp
  term-window/modal-pass.cpp
  term-window/mux-subscription.cpp
  term-window/offscreen-tab-bar.cpp
  term-window/paint-pass.cpp
  term-window/password-input-watch.cpp
  term-window/panes-pass.cpp
  term-window/resize-requests.cpp
  term-window/splits-pass.cpp
  term-window/term-window-assignment.cpp
  term-window/tab-bar-clicks.cpp
  term-window/tab-bar-pass.cpp
  term-window/tab-bar-update.cpp
  term-window/tab-bar-view.cpp
  term-window/term-window-close.cpp
  term-window/term-window-config.cpp
  term-window/term-window-create.cpp
  term-window/term-window-dispatch.cpp
  term-window/term-window-notif.cpp
  term-window/term-window-overlays.cpp
  term-window/term-window-paint.cpp
  term-window/term-window-readout.cpp
  term-window/term-window-input.cpp
  term-window/term-window-keyboard-overlays.cpp
  term-window/term-window-lua-events.cpp
  term-window/term-window-resize.cpp
  term-window/term-window-scale.cpp
  term-window/term-window-selection.cpp
  term-window/term-window-spawning.cpp
  term-window/term-window-tabs.cpp
  term-window/term-window-title.cpp
  term-window/term-window-placement.cpp
  term-window/ui-item-mouse.cpp
  term-window/view-state.cpp
  term-window/viewport-scroll.cpp
  term-window/window-event-throttle.cpp
  term-window/window-input.cpp)
list(APPEND GUI_DEPS config font mux window term executor surface cell metrics)
list(APPEND GUI_TEST_DEPS test_support_config)
