#pragma once

// The list of the picking overlays (the launcher and the input selector): a
// help line (or the lines of a longer help text), then one row per entry with a quick-pick label in front, the
// highlighted row in reverse video; labels, j/k, the arrows, Enter, the
// mouse and a fuzzy filter ("/") choose. The two differ in a few keys, in
// whether an emptied filter keeps the highlight, and in the colours of
// their labels; `PickFlavor` names which one it is.
//
//   PickList list(labels, options);
//   list.render(terminal);
//   auto outcome = list.handle(event);   // Continue, Choose(i) or Cancel

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "cell/color-attribute.h"
#include "errors/error.h"
#include "surface/change/change.h"
#include "vantile/input/input-event.h"
#include "vantile/tty/terminal-device.h"

namespace gui::overlay {

enum class PickFlavor : std::uint8_t { Launcher, InputSelector };

struct PickOptions {
  PickFlavor flavor = PickFlavor::Launcher;
  std::string alphabet;
  std::string help_text;
  std::string fuzzy_help_text;
  bool fuzzy = false;  // start filtering and never stop
  std::size_t initial_selection = 0;
  // The label colours; none: the row's own.
  std::optional<cell::ColorAttribute> label_fg;
  std::optional<cell::ColorAttribute> label_bg;
};

struct PickOutcome {
  enum class Kind : std::uint8_t { Continue, Choose, Cancel };
  Kind kind = Kind::Continue;
  std::size_t entry = 0;  // Choose: index into the entries given at construction
};

class PickList {
 public:
  PickList(std::vector<std::string> entries, PickOptions options);

  // The whole screen for a terminal of `rows` by `cols`; recomputes the
  // labels when the number of rows for entries changed.
  std::vector<surface::Change> render_changes(std::size_t rows, std::size_t cols);
  errors::Result<void> render(vantile::TerminalDevice& terminal);

  PickOutcome handle(const vantile::InputEvent& event);

  // For tests and the callers' bookkeeping.
  const std::vector<std::size_t>& filtered() const { return filtered_; }
  std::size_t active() const { return active_; }
  std::size_t top_row() const { return top_row_; }
  bool filtering() const { return filtering_; }
  const std::string& filter_term() const { return filter_; }
  const std::vector<std::string>& labels() const { return labels_; }
  void set_filter(std::string term);

 private:
  void update_filter();
  void move_down();
  void move_up();
  PickOutcome choose(std::size_t index) const;
  PickOutcome handle_char(char32_t c, input_types::Modifiers mods);
  PickOutcome handle_mouse(const vantile::MouseInput& mouse);
  void append_filter(char32_t c);
  bool in_alphabet(char32_t c) const;

  std::vector<std::string> entries_;
  PickOptions options_;
  std::vector<std::size_t> filtered_;
  std::string filter_;
  bool filtering_;
  std::string selection_;
  std::vector<std::string> labels_;
  std::size_t active_ = 0;
  std::size_t top_row_ = 0;
  std::size_t max_items_ = 0;
  // The rows the help text took in the last drawing; the entries follow.
  std::size_t header_rows_ = 1;
};

}  // namespace gui::overlay
