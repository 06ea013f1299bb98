#pragma once

// The interface through which everything outside a pane talks to it: the
// registry, a tab's split tree, the renderer, overlays, scripts and the
// server. Local, in-process, remote and overlay panes implement it. A pane
// is always shared (std::shared_ptr) and every operation is const: each
// implementation guards its own state, holding no lock between calls.
// Operations with a body here are the defaults an implementation inherits.
// The concrete kind is reached with dynamic_cast.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "config/types/option-enums.h"
#include "dynamic-value/value.h"
#include "errors/error.h"
#include "executor/task/task.h"
#include "input-types/key-code.h"
#include "input-types/modifiers.h"
#include "mux/pane/locked-writer.h"
#include "mux/pane/logical-line.h"
#include "mux/pane/pane-types.h"
#include "mux/rangeset/range-set.h"
#include "process-info/local-process-info.h"
#include "pty/system/byte-stream.h"
#include "surface/hyperlink-rules/rule.h"
#include "surface/line/line.h"
#include "term/screen/semantic-zone.h"
#include "term/terminal/alerts.h"
#include "term/terminal/color-palette.h"
#include "term/terminal/mouse-event.h"
#include "term/terminal/terminal-configuration.h"

// Declared only: the parsed actions are a large variant that few of the
// files including this header touch.
namespace escape_parser {
class Action;
}  // namespace escape_parser

namespace mux {

class OutputBatch;

class Pane {
 public:
  virtual ~Pane() = default;

  virtual PaneId pane_id() const = 0;
  virtual StableCursorPosition get_cursor_position() const = 0;
  virtual SequenceNo current_seqno() const = 0;
  virtual dynamic_value::Value get_metadata() const { return dynamic_value::Value(); }
  // The metadata's "password_input" flag (false when absent), which a frame
  // asks for on every paint; a pane that knows it more cheaply says so.
  virtual bool password_input() const;
  // Rows of `range` whose line changed after `seqno`; a line whose own
  // number is 0 always counts as changed.
  virtual RangeSet get_changed_since(RowRange range, SequenceNo seqno) const = 0;
  // The first row actually returned and copies of the lines.
  virtual std::pair<StableRowIndex, std::vector<surface::Line>> get_lines(RowRange range) const = 0;
  virtual void with_lines_mut(
      RowRange range,
      const std::function<void(StableRowIndex, std::span<surface::Line*>)>& visit) const = 0;
  // Calls `visit` for each logical line touching the range, oldest first,
  // with its row range and its physical lines; `visit` answers false to stop.
  virtual void for_each_logical_line_in_range_mut(
      RowRange range,
      const std::function<bool(RowRange, std::span<surface::Line*>)>& visit) const = 0;
  // Joins wrapped rows around the range into logical lines of at most 1024
  // cells.
  virtual std::vector<LogicalLine> get_logical_lines(RowRange range) const;
  // Applies the implicit-link rules to each logical line touching the range;
  // the default goes through for_each_logical_line_in_range_mut. With
  // `link_free`, a changed line whose text it knows to hold no link is not
  // matched again (surface::Line::apply_link_rules).
  virtual void apply_hyperlinks(RowRange range, std::span<const surface::Rule> rules,
                                surface::LinkFreeTexts* link_free = nullptr) const;
  virtual RenderableDimensions get_dimensions() const = 0;
  virtual std::string get_title() const = 0;
  virtual term::Progress get_progress() const { return term::Progress::none(); }
  virtual errors::Result<> send_paste(std::string_view text) const = 0;
  // Writes all bytes to the pane's input, as typed text.
  virtual errors::Result<> write_input(std::string_view bytes) const = 0;
  // Whether anything was written to the program since the last call, for
  // the reader threads: the output read next answers it (an echo, say) and
  // is shown at once instead of waiting for more to coalesce with.
  virtual bool take_input_written() const { return false; }
  // The pane's output for the registry's reader threads, asked for once when
  // the pane is filed; null for a pane whose output arrives otherwise.
  virtual errors::Result<std::unique_ptr<pty::PtyReader>> reader() const {
    return std::unique_ptr<pty::PtyReader>();
  }
  // The pane's input writer, locked for the caller; none for a pane without one.
  virtual std::optional<LockedWriter> writer() const { return std::nullopt; }
  virtual errors::Result<> resize(const TerminalSize& size) const = 0;
  virtual void set_zoomed(bool) const {}
  // A key for the program; the default, for panes that take no keys, fails.
  virtual errors::Result<> key_down(const input_types::KeyCode& key,
                                    input_types::Modifiers modifiers) const;
  virtual errors::Result<> key_up(const input_types::KeyCode&, input_types::Modifiers) const {
    return {};
  }
  virtual errors::Result<> mouse_event(const term::MouseEvent&) const { return {}; }
  // Applies one batch of parsed output to the pane's terminal, under the
  // terminal's own lock; called from the pane's output thread.
  virtual void perform_actions(std::vector<escape_parser::Action> actions) const = 0;
  // Opens one batch of output that the pane's output thread parses into
  // (mux/pane/output-batch.h); never null. The default gathers the batch and
  // hands it to perform_actions as it ends; a pane with a terminal of its
  // own applies it as it comes, holding the terminal's lock meanwhile.
  virtual std::unique_ptr<OutputBatch> begin_output() const;
  virtual bool is_dead() const = 0;
  virtual void kill() const {}
  virtual term::ColorPalette palette() const { return term::ColorPalette::default_palette(); }
  virtual DomainId domain_id() const = 0;
  // The kitty keyboard flags the program enabled for the current screen.
  virtual std::uint8_t keyboard_encoding_flags() const { return 0; }
  virtual std::map<std::string, std::string> get_user_vars() const = 0;
  virtual void erase_scrollback(ScrollbackEraseMode mode) const = 0;
  virtual void focus_changed(bool) const {}
  // Tells the pane's source that this pane now has the focus.
  virtual void advise_focus() const {}
  // Tells the pane's source that a window without the keyboard focus shows
  // this pane: a source told of no focused pane yet takes it as the one.
  virtual void advise_shown() const {}
  virtual bool has_unseen_output() const { return false; }
  virtual bool can_close_without_prompting(CloseReason) const { return false; }
  // Driven by the caller; the default completes at its first run.
  virtual executor::Task<errors::Result<std::vector<SearchResult>>> search(
      Pattern pattern, RowRange range, std::optional<std::uint32_t> limit) const;
  virtual errors::Result<std::vector<term::SemanticZone>> get_semantic_zones() const {
    return std::vector<term::SemanticZone>{};
  }
  virtual bool is_mouse_grabbed() const { return false; }
  virtual bool is_alt_screen_active() const { return false; }
  // The working directory as a URL text.
  virtual std::optional<std::string> get_current_working_dir(CachePolicy policy) const = 0;
  virtual std::optional<std::string> get_foreground_process_name(CachePolicy) const {
    return std::nullopt;
  }
  virtual std::optional<process_info::LocalProcessInfo> get_foreground_process_info(
      CachePolicy) const {
    return std::nullopt;
  }
  // Where the pane's terminal sends clipboard requests and downloads.
  virtual void set_clipboard(std::shared_ptr<term::Clipboard>) const {}
  virtual void set_download_handler(std::shared_ptr<term::DownloadHandler>) const {}
  // The options the pane's terminal reads; none for a pane without a terminal.
  virtual void set_config(term::SharedTerminalConfiguration) const {}
  virtual term::SharedTerminalConfiguration get_config() const { return nullptr; }
  // Overrides the configured exit_behavior for this pane.
  virtual std::optional<config::ExitBehavior> exit_behavior() const { return std::nullopt; }
  // The path of the pane's terminal device.
  virtual std::optional<std::string> tty_name() const { return std::nullopt; }
};

// The next id of the process-wide pane counter, from 0; every kind of pane
// takes its id here.
PaneId alloc_pane_id();

}  // namespace mux
