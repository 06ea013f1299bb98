// LocalPane: construction, the screen and input operations, the title and
// working directory, and the behaviour while tmux runs in control mode.

#include "mux/local/local-pane.h"

#include <termios.h>

#include <filesystem>

#include <fmt/format.h>

#include "escape-parser/parser/action.h"
#include "logging/log.h"
#include "mux/heap/heap-bounds.h"
#include "mux/local/control-handler.h"
#include "mux/log-targets.h"
#include "mux/notify/pane-alert.h"
#include "mux/pane/output-batch.h"
#include "mux/pane/size-limit.h"
#include "mux/pane/terminal-view.h"
#include "mux/registry/mux.h"
#include "term/input/input.h"
#include "term/osc/titles.h"
#include "utf8/validate.h"

namespace mux {
namespace {

// Does nothing when there is no Mux, so input methods can call it unconditionally.
void record_input() {
  if (auto mux = Mux::try_get()) mux->record_input_for_current_identity();
}

// A key as it may be logged: the kind, never the text typed.
std::string key_log_text(const input_types::KeyCode& key) {
  using Kind = input_types::KeyCode::Kind;
  // Composed text is typed text as well, so both kinds share the one placeholder.
  if (key.kind() == Kind::Char || key.kind() == Kind::Composed) return "Char(<redacted>)";
  return key.debug_text();
}

// Tells whether a byte may stand unescaped in a URL path segment. Spaces, control bytes and all
// bytes from 0x7f up are refused, so each byte of a multi-byte UTF-8 character is escaped by
// itself. '%' is refused so that a literal one in a name is not read back as an escape.
bool is_path_segment_byte(unsigned char c) {
  if (c < 0x21 || c >= 0x7f) return false;
  switch (c) {
    case '"':
    case '#':
    case '<':
    case '>':
    case '?':
    case '`':
    case '{':
    case '}':
    case '%':
    case '/':
      return false;
    default:
      return true;
  }
}

}  // namespace

std::string directory_url(std::string_view path) {
  std::string url = "file://";
  std::size_t start = 0;
  bool first = true;
  // The bound includes path.size(): after a trailing slash, start equals the size, and one last
  // empty segment is still handled.
  while (start <= path.size()) {
    const std::size_t slash = path.find('/', start);
    const std::string_view segment =
        path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    // An empty first segment only means that the path began with a slash, which the next segment
    // writes; adding one here as well would double it.
    if (!first || !segment.empty()) url += '/';
    first = false;
    for (unsigned char c : segment) {
      if (is_path_segment_byte(c)) {
        url += static_cast<char>(c);
      } else {
        url += fmt::format("%{:02X}", c);
      }
    }
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  if (url.back() != '/') url += '/';
  return url;
}

std::shared_ptr<LocalPane> LocalPane::create(PaneId pane_id, std::unique_ptr<term::Terminal> terminal,
                                             std::unique_ptr<pty::Child> child,
                                             std::unique_ptr<pty::MasterPty> pty,
                                             std::shared_ptr<SharedPaneWriter> writer,
                                             DomainId domain_id, std::string command) {
  // The process id and the killer must be taken before the child is moved into the waiter below;
  // afterwards `child` is empty.
  const std::optional<std::uint32_t> pid = child->process_id();
  std::unique_ptr<pty::ChildKiller> killer = child->clone_killer();
  auto channel = std::make_shared<ExitChannel>();
  // The waiter and the pane share the channel: the waiter reports the exit into it, and is_dead()
  // polls it without blocking.
  start_child_waiter(std::move(child), channel);

  terminal->set_device_control_handler(std::make_unique<LocalPaneControlHandler>(pane_id));
  terminal->set_alert_handler(std::make_unique<PaneAlertHandler>(pane_id));

  // The cache keeps its own descriptor, so a late refresh never reads
  // through a number that was closed and reused.
  std::optional<pty::FileDescriptor> terminal_fd;
  // A pty without a descriptor, or a failed duplication, is no error here: the cache is then built
  // with no terminal.
  if (auto raw = pty->raw_descriptor()) {
    if (auto copy = pty::FileDescriptor::dup(*raw)) terminal_fd = std::move(*copy);
  }
  auto leader = std::make_shared<LeaderCache>(std::move(terminal_fd));

  // The last field is the killed flag, which kill() sets and is_dead() reads when it judges the
  // exit.
  ProcessState process = ProcessRunning{std::move(channel), pid, std::move(killer), false};
  return std::shared_ptr<LocalPane>(new LocalPane(pane_id, domain_id, std::move(command),
                                                  std::move(terminal), std::move(pty),
                                                  std::move(writer), std::move(process),
                                                  std::move(leader)));
}

LocalPane::LocalPane(PaneId pane_id, DomainId domain_id, std::string command,
                     std::unique_ptr<term::Terminal> terminal, std::unique_ptr<pty::MasterPty> pty,
                     std::shared_ptr<SharedPaneWriter> writer, ProcessState process,
                     std::shared_ptr<LeaderCache> leader)
    : pane_id_(pane_id),
      domain_id_(domain_id),
      command_(std::move(command)),
      terminal_(std::move(terminal)),
      process_(std::move(process)),
      pty_(std::move(pty)),
      writer_(std::move(writer)),
      leader_(std::move(leader)) {}

// A program still recorded as running is killed with its pane. The result is dropped, since a
// destructor has no caller to report to; in the other process states no killer is held.
LocalPane::~LocalPane() {
  std::lock_guard lock(process_mutex_);
  if (auto* running = std::get_if<ProcessRunning>(&process_)) (void)running->signaller->kill();
}

// Passing null clears the state. kill() also takes it out under this mutex, so that one call alone
// ends the tmux session.
void LocalPane::set_tmux_domain(std::shared_ptr<TmuxDomainState> state) const {
  std::lock_guard lock(tmux_mutex_);
  tmux_ = std::move(state);
}

// The caller shares ownership, so the state it gets stays alive even if kill() empties the field
// right after.
std::shared_ptr<TmuxDomainState> LocalPane::tmux_domain() const {
  std::lock_guard lock(tmux_mutex_);
  return tmux_;
}

// ---- screen

StableCursorPosition LocalPane::get_cursor_position() const {
  StableCursorPosition position;
  {
    std::lock_guard lock(terminal_mutex_);
    position = terminal_cursor_position(*terminal_);
  }
  // The position is still the terminal's own; just the visibility is overridden while tmux drives
  // the pane.
  if (in_tmux_mode()) position.visibility = surface::CursorVisibility::Hidden;
  return position;
}

SequenceNo LocalPane::current_seqno() const {
  std::lock_guard lock(terminal_mutex_);
  return terminal_->current_seqno();
}

std::optional<bool> LocalPane::reads_password() const {
  // The pty lock is taken inside the callback, so it is held just for reading the attributes and
  // not for the work of the cache around it.
  const std::optional<termios> modes = modes_.get(TerminalModesCache::Clock::now(), [this] {
    std::lock_guard lock(pty_mutex_);
    return pty_->get_terminal_attributes();
  });
  // Unknown modes are kept apart from "no": get_metadata then leaves its key out, while
  // password_input answers false.
  if (!modes) return std::nullopt;
  // A password prompt typically reads whole lines with echo off: ICANON set and ECHO clear gives
  // true. A shell's line editor or a full-screen program usually clears both, which gives false,
  // as does ordinary line input with both set.
  return (modes->c_lflag & ICANON) != 0 && (modes->c_lflag & ECHO) == 0;
}

dynamic_value::Value LocalPane::get_metadata() const {
  dynamic_value::Object object;
  if (const std::optional<bool> password = reads_password()) {
    object.insert(dynamic_value::Value("password_input"), dynamic_value::Value(*password));
  }
  return dynamic_value::Value(std::move(object));
}

bool LocalPane::password_input() const { return reads_password().value_or(false); }

RangeSet LocalPane::get_changed_since(RowRange range, SequenceNo seqno) const {
  std::lock_guard lock(terminal_mutex_);
  return terminal_changed_since(*terminal_, range, seqno);
}

std::pair<StableRowIndex, std::vector<surface::Line>> LocalPane::get_lines(RowRange range) const {
  std::lock_guard lock(terminal_mutex_);
  return copy_terminal_lines(*terminal_, range);
}

void LocalPane::with_lines_mut(
    RowRange range,
    const std::function<void(StableRowIndex, std::span<surface::Line*>)>& visit) const {
  // The visitor gets pointers to the terminal's lines and runs with the terminal locked, so output
  // waits until it returns. The pointers must not be kept past the call, when output may change or
  // drop the lines; get_lines gives copies for that.
  std::lock_guard lock(terminal_mutex_);
  visit_terminal_lines(*terminal_, range, visit);
}

RenderableDimensions LocalPane::get_dimensions() const {
  std::lock_guard lock(terminal_mutex_);
  return terminal_dimensions(*terminal_);
}

std::string LocalPane::get_title() const {
  std::string title;
  {
    std::lock_guard lock(terminal_mutex_);
    // The icon title wins over the window title whenever one is set, even an empty one.
    title = terminal_->titles.icon_title.value_or(terminal_->titles.title);
  }
  // A pane that keeps the initial title is named after its foreground
  // program, or else what its pty calls the program.
  if (title != term::kInitialTitle) return title;
  // The terminal lock is already released here, so reading the process record does not hold up
  // output. A cached answer will do: a title that is briefly out of date is better than a wait for
  // each pane.
  if (auto program = get_foreground_process_name(CachePolicy::AllowCached)) {
    // The file name alone is used: "/usr/bin/vim" gives "vim". A path without a file name gives an
    // empty string and falls through to the pty's own name.
    std::string name = std::filesystem::path(*program).filename().string();
    if (!name.empty()) return utf8::replace_invalid(name);
  }
  std::optional<std::string> program;
  {
    std::lock_guard lock(pty_mutex_);
    program = pty_->program_name();
  }
  // With no usable program name either, the initial title is returned after all.
  if (program && !program->empty()) return utf8::replace_invalid(*program);
  return title;
}

term::Progress LocalPane::get_progress() const {
  std::lock_guard lock(terminal_mutex_);
  return terminal_->progress;
}

// ---- input

errors::Result<> LocalPane::send_paste(std::string_view text) const {
  // Noted before the tmux test, so a paste that is dropped in tmux mode still counts as the user's
  // activity.
  record_input();
  // While tmux speaks its control protocol here, pasted text would be taken for commands; it is
  // dropped and reported as success.
  if (in_tmux_mode()) return {};
  std::lock_guard lock(terminal_mutex_);
  return errors::with_context(term::send_paste(terminal_->input_context(), text),
                              [&] { return fmt::format("pane {}", pane_id_); });
}

errors::Result<> LocalPane::write_input(std::string_view bytes) const {
  // There is no tmux test here, unlike in send_paste: these bytes are passed on in tmux mode too.
  record_input();
  // Through the terminal's answer channel, like keys and pastes: written
  // beside it, typed text could overtake a key still queued there, and a
  // program that does not read would block the caller.
  std::lock_guard lock(terminal_mutex_);
  return errors::with_context(term::send_text(terminal_->input_context(), bytes),
                              [&] { return fmt::format("pane {}", pane_id_); });
}

errors::Result<std::unique_ptr<pty::PtyReader>> LocalPane::reader() const {
  std::lock_guard lock(pty_mutex_);
  return pty_->try_clone_reader();
}

std::optional<LockedWriter> LocalPane::writer() const {
  // Counted as input when the writer is asked for, whether or not anything is then written.
  record_input();
  return writer_->lock();
}

errors::Result<> LocalPane::resize(const TerminalSize& size) const {
  {
    // The pty goes first: when the size is refused or the pty fails, the terminal keeps its old
    // size and the two still agree. The pty lock is released before the terminal lock is taken, so
    // this method never holds both.
    std::lock_guard lock(pty_mutex_);
    auto pty_size = pty_size_of(size);
    if (!pty_size) return std::unexpected(std::move(pty_size.error()));
    if (auto resized = pty_->resize(*pty_size); !resized) return resized;
  }
  std::lock_guard lock(terminal_mutex_);
  terminal_->resize(size);
  return {};
}

errors::Result<> LocalPane::key_down(const input_types::KeyCode& key,
                                     input_types::Modifiers modifiers) const {
  if (in_tmux_mode()) {
    record_input();
    logging::trace(kLocalPaneLogTarget, "key: {}", key_log_text(key));
    // In tmux mode the one key that acts is 'q', which asks tmux to detach; any other is swallowed
    // and reported as success, since it would reach tmux as part of a command.
    if (key.kind() != input_types::KeyCode::Kind::Char || key.as_char() != U'q') return {};
    std::lock_guard lock(terminal_mutex_);
    return term::send_paste(terminal_->input_context(), "detach\n");
  }
  // A key that dismisses a failed or lost connection is used up by that and never sent. This is
  // asked before the terminal lock is taken, as it needs the pty and process locks and may call
  // kill().
  if (close_failed_connection()) return {};
  errors::Result<> sent;
  {
    std::lock_guard lock(terminal_mutex_);
    sent = term::key_down(terminal_->input_context(), key, modifiers);
  }
  // After the key is on its way: noting the input wakes the agent proxy's
  // thread, which should not compete with the key's own road.
  record_input();
  return sent;
}

errors::Result<> LocalPane::key_up(const input_types::KeyCode& key,
                                   input_types::Modifiers modifiers) const {
  record_input();
  std::lock_guard lock(terminal_mutex_);
  return term::key_up(terminal_->input_context(), key, modifiers);
}

errors::Result<> LocalPane::mouse_event(const term::MouseEvent& event) const {
  record_input();
  std::lock_guard lock(terminal_mutex_);
  return term::mouse_event(terminal_->input_context(), event);
}

void LocalPane::perform_actions(std::vector<escape_parser::Action> actions) const {
  // The count is raised just while this thread waits for the terminal. The search in this class
  // gets the same counter, and so can tell that output is waiting and give way between its turns.
  output_waiting_.fetch_add(1);
  std::unique_lock lock(terminal_mutex_);
  output_waiting_.fetch_sub(1);
  terminal_->perform_actions(std::move(actions));
  // Tells the cache behind reads_password that output came, which may go with a change of terminal
  // modes, such as a prompt switching echo off.
  modes_.output_applied();
}

// Hands the terminal to the caller for a run of output, where perform_actions locks it for a
// single list of actions. The batch's callback refers to this pane, so the pane must outlive the
// batch.
std::unique_ptr<OutputBatch> LocalPane::begin_output() const {
  output_waiting_.fetch_add(1);
  terminal_mutex_.lock_after_waiters();
  output_waiting_.fetch_sub(1);
  // The mutex is already locked by the call above, so the guard adopts it; locking again would
  // wait for itself. The guard moves into the batch, which keeps the terminal locked after this
  // method returns.
  return std::make_unique<TerminalOutputBatch>(std::unique_lock(terminal_mutex_, std::adopt_lock),
                                               *terminal_, [this] { modes_.output_applied(); });
}

// ---- terminal state

term::ColorPalette LocalPane::palette() const {
  std::lock_guard lock(terminal_mutex_);
  return terminal_->palette();
}

std::uint8_t LocalPane::keyboard_encoding_flags() const {
  if (in_tmux_mode()) return 0;
  std::lock_guard lock(terminal_mutex_);
  const auto& stack = terminal_->active_screen().keyboard_stack();
  // The newest entry on the active screen's stack overrides the terminal's general setting, which
  // applies while the stack is empty.
  const input_types::term_keys::KeyEncoding encoding =
      stack.empty() ? terminal_->keyboard.encoding : stack.back();
  // The value is a set of flags just for the Kitty encoding; any other kind is reported as 0, the
  // same as no flags.
  if (encoding.kind != input_types::term_keys::KeyEncoding::Kind::Kitty) return 0;
  return static_cast<std::uint8_t>(encoding.value);
}

std::map<std::string, std::string> LocalPane::get_user_vars() const {
  std::lock_guard lock(terminal_mutex_);
  return terminal_->titles.user_vars;
}

void LocalPane::erase_scrollback(ScrollbackEraseMode mode) const {
  {
    std::lock_guard lock(terminal_mutex_);
    // Any mode other than ScrollbackOnly clears the visible rows as well.
    if (mode == ScrollbackEraseMode::ScrollbackOnly) {
      terminal_->erase_scrollback();
    } else {
      terminal_->erase_scrollback_and_viewport();
    }
  }
  // The lines' memory is free inside the heap, which keeps it resident
  // until asked to hand it back.
  trim_heap_soon();
}

void LocalPane::focus_changed(bool focused) const {
  // has_unseen_output depends on this: it asks the terminal whether it is focused.
  std::lock_guard lock(terminal_mutex_);
  terminal_->focus_changed(focused);
}

bool LocalPane::has_unseen_output() const {
  std::lock_guard lock(terminal_mutex_);
  if (terminal_->is_focused()) return false;
  // Counts what changed since focus was lost: with focus lost at 40, a current number of 43 means
  // unseen output, and 40 means none.
  return terminal_->current_seqno() > terminal_->lost_focus_seqno;
}

errors::Result<std::vector<term::SemanticZone>> LocalPane::get_semantic_zones() const {
  std::lock_guard lock(terminal_mutex_);
  return terminal_->get_semantic_zones();
}

bool LocalPane::is_mouse_grabbed() const {
  // The mouse is reported as free in tmux mode, whatever mouse reporting the terminal has on.
  if (in_tmux_mode()) return false;
  std::lock_guard lock(terminal_mutex_);
  return terminal_->mouse_reporting_active();
}

bool LocalPane::is_alt_screen_active() const {
  if (in_tmux_mode()) return false;
  std::lock_guard lock(terminal_mutex_);
  return terminal_->is_alt_screen_active();
}

void LocalPane::set_clipboard(std::shared_ptr<term::Clipboard> clipboard) const {
  std::lock_guard lock(terminal_mutex_);
  terminal_->set_clipboard(std::move(clipboard));
}

void LocalPane::set_download_handler(std::shared_ptr<term::DownloadHandler> handler) const {
  std::lock_guard lock(terminal_mutex_);
  terminal_->set_download_handler(std::move(handler));
}

void LocalPane::set_config(term::SharedTerminalConfiguration config) const {
  std::lock_guard lock(terminal_mutex_);
  terminal_->set_config(std::move(config));
}

term::SharedTerminalConfiguration LocalPane::get_config() const {
  std::lock_guard lock(terminal_mutex_);
  return terminal_->get_config();
}

// ---- what runs in the pane

std::optional<std::string> LocalPane::get_current_working_dir(CachePolicy policy) const {
  {
    std::lock_guard lock(terminal_mutex_);
    // A directory the terminal itself has recorded wins and is returned as it stands; the process
    // lookup below is the fallback, and just its plain path needs turning into a URL.
    if (terminal_->current_dir) return terminal_->current_dir;
  }
  // Read without the terminal lock, so that output is not held up by /proc.
  LeaderInfo leader = LeaderCache::lookup(leader_, policy);
  if (!leader.working_directory) return std::nullopt;
  return directory_url(*leader.working_directory);
}

std::optional<std::string> LocalPane::get_foreground_process_name(CachePolicy policy) const {
  LeaderInfo leader = LeaderCache::lookup(leader_, policy);
  // None means that no executable is known, for example for a pane without a terminal descriptor.
  // The whole path is returned; get_title cuts it down to the file name.
  if (!leader.executable) return std::nullopt;
  return utf8::replace_invalid(*leader.executable);
}

std::optional<std::string> LocalPane::tty_name() const {
  std::lock_guard lock(pty_mutex_);
  auto name = pty_->tty_name();
  if (!name) return std::nullopt;
  return utf8::replace_invalid(*name);
}

// Converts a size to the pty's 16-bit fields, or fails without changing anything; resize calls it
// before it touches the pty.
errors::Result<pty::PtySize> pty_size_of(const TerminalSize& size) {
  if (auto bounded = check_terminal_size(size); !bounded)
    return std::unexpected(std::move(bounded.error()));
  constexpr std::size_t kMax = 0xffff;
  // Each field is tested before the casts, which would silently wrap: 65535 passes, while 65536
  // columns would become 0.
  if (size.rows > kMax || size.cols > kMax || size.pixel_width > kMax || size.pixel_height > kMax) {
    return errors::fail("out of range integral type conversion attempted");
  }
  return pty::PtySize{static_cast<std::uint16_t>(size.rows), static_cast<std::uint16_t>(size.cols),
                      static_cast<std::uint16_t>(size.pixel_width),
                      static_cast<std::uint16_t>(size.pixel_height)};
}

}  // namespace mux
