#pragma once

// The texts the window shows around its cells: the title last given to the
// OS window, the left and right status texts that Lua sets for the tab bar,
// the "format-tab-title" hook, the timer of the status events
// ("update-right-status", "update-status") that ask Lua for new ones, and
// the watch on the panes' titles.
//
//   if (titles.set_left_status(text)) rebuild_tab_bar();

#include <chrono>
#include <string>

#include "gui/lifecycle/status-schedule.h"
#include "gui/lifecycle/title-watch.h"
#include "gui/tab-bar/tab-title.h"

namespace gui::term_window {

struct TitleAndStatus {
  // True when `text` differs from the status shown.
  bool set_left_status(std::string text) { return set_status(left_status, std::move(text)); }
  bool set_right_status(std::string text) { return set_status(right_status, std::move(text)); }

  std::string window_title;
  std::string left_status;
  std::string right_status;
  // Empty: the built-in tab titles.
  tab_bar::FormatTabTitle format_tab_title;
  lifecycle::StatusSchedule status_schedule{std::chrono::steady_clock::now()};
  lifecycle::TitleWatch watch;

 private:
  static bool set_status(std::string& status, std::string text) {
    if (status == text) return false;
    status = std::move(text);
    return true;
  }
};

}  // namespace gui::term_window
