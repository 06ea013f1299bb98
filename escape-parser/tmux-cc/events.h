/*
 * Defines a plain record for each kind of control-mode event and a variant type that can hold any
 * one of them. The records are aggregates with member-wise equality, and the line parser fills
 * them by position, so the order of their members matters as much as their types. Kinds with the
 * same members remain separate types, because the type is what tells the events apart. The order
 * of the variant's alternatives is tied to the table of kind names in events.cpp.
 */
#pragma once

// The events of tmux control mode: one per notification line, plus `Guarded`
// for a whole command reply collected by the stream reader.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace escape_parser {
namespace tmux_cc {

using Bytes = std::vector<std::uint8_t>;

// The markers that open and close a command reply.
struct Begin {
  // Timestamp and flags are parsed as signed numbers and the number as unsigned; the parser's
  // marker function relies on this order for all three markers.
  std::int64_t timestamp = 0;
  std::uint64_t number = 0;
  std::int64_t flags = 0;
  friend bool operator==(const Begin&, const Begin&) = default;
};
// Same members as Begin, so one function template can build and print either.
struct End {
  std::int64_t timestamp = 0;
  std::uint64_t number = 0;
  std::int64_t flags = 0;
  friend bool operator==(const End&, const End&) = default;
};
// An event that marks a failed command reply, not an error of the parser itself.
struct Error {
  std::int64_t timestamp = 0;
  std::uint64_t number = 0;
  std::int64_t flags = 0;
  friend bool operator==(const Error&, const Error&) = default;
};

// The reply to one tmux command.
struct Guarded {
  // Comes first in the record, ahead of the three marker values, and is printed first too.
  bool error = false;  // closed by %error rather than %end
  std::int64_t timestamp = 0;
  std::uint64_t number = 0;
  std::int64_t flags = 0;
  // Text rather than bytes, and quoted as text in the debug form.
  std::string output;  // the reply's lines, each followed by "\n"

  std::string debug_text() const;
  friend bool operator==(const Guarded&, const Guarded&) = default;
};

struct ClientDetached {
  // Stored after unescaping, as are the other names that the line parser reads.
  std::string client_name;
  friend bool operator==(const ClientDetached&, const ClientDetached&) = default;
};
struct ClientSessionChanged {
  std::string client_name;
  // Ids are stored as bare numbers without their sigil: session "$0" is 0 here. The same holds for
  // panes and windows below.
  std::uint64_t session = 0;
  std::string session_name;
  friend bool operator==(const ClientSessionChanged&, const ClientSessionChanged&) = default;
};
struct ConfigError {
  std::string error;
  friend bool operator==(const ConfigError&, const ConfigError&) = default;
};
struct Continue {
  std::uint64_t pane = 0;
  friend bool operator==(const Continue&, const Continue&) = default;
};
// Holds the same members as Output, and the parser builds both with one template.
struct ExtendedOutput {
  std::uint64_t pane = 0;
  // Bytes instead of a string, because the data need not be valid UTF-8.
  Bytes text;
  friend bool operator==(const ExtendedOutput&, const ExtendedOutput&) = default;
};
struct Exit {
  // Empty when the line gave no reason.
  std::optional<std::string> reason;
  friend bool operator==(const Exit&, const Exit&) = default;
};
struct LayoutChange {
  std::uint64_t window = 0;
  std::string layout;
  // Absent when the line ends after the layout. When the parser sets raw_flags, this is set as
  // well, since the fields are read in that order.
  std::optional<std::string> visible_layout;
  std::optional<std::string> raw_flags;
  friend bool operator==(const LayoutChange&, const LayoutChange&) = default;
};
struct Message {
  std::string message;
  friend bool operator==(const Message&, const Message&) = default;
};
struct Output {
  std::uint64_t pane = 0;
  // Already unescaped, and taken from the line's original bytes.
  Bytes text;
  friend bool operator==(const Output&, const Output&) = default;
};
struct PaneModeChanged {
  std::uint64_t pane = 0;
  friend bool operator==(const PaneModeChanged&, const PaneModeChanged&) = default;
};
struct PasteBufferChanged {
  // Carries the unescaped text that followed the notification, not a number.
  std::string buffer;
  friend bool operator==(const PasteBufferChanged&, const PasteBufferChanged&) = default;
};
struct PasteBufferDeleted {
  std::string buffer;
  friend bool operator==(const PasteBufferDeleted&, const PasteBufferDeleted&) = default;
};
// Identical in shape to Continue; only the type says which of the two happened.
struct Pause {
  std::uint64_t pane = 0;
  friend bool operator==(const Pause&, const Pause&) = default;
};
struct SessionChanged {
  std::uint64_t session = 0;
  // Follows the id here, and the parser initialises the pair in that order.
  std::string name;
  friend bool operator==(const SessionChanged&, const SessionChanged&) = default;
};
struct SessionRenamed {
  // Only the new name is kept; the event does not say which session it belongs to.
  std::string name;
  friend bool operator==(const SessionRenamed&, const SessionRenamed&) = default;
};
// Has no members, so any two compare equal.
struct SessionsChanged {
  friend bool operator==(const SessionsChanged&, const SessionsChanged&) = default;
};
struct SessionWindowChanged {
  // The session comes before the window. Both are plain 64-bit numbers, so the compiler would not
  // notice a swap.
  std::uint64_t session = 0;
  std::uint64_t window = 0;
  friend bool operator==(const SessionWindowChanged&, const SessionWindowChanged&) = default;
};
// Records only that the notification arrived; none of its content is kept.
struct SubscriptionChanged {
  friend bool operator==(const SubscriptionChanged&, const SubscriptionChanged&) = default;
};
struct UnlinkedWindowAdd {
  std::uint64_t window = 0;
  friend bool operator==(const UnlinkedWindowAdd&, const UnlinkedWindowAdd&) = default;
};
struct UnlinkedWindowClose {
  std::uint64_t window = 0;
  friend bool operator==(const UnlinkedWindowClose&, const UnlinkedWindowClose&) = default;
};
struct UnlinkedWindowRenamed {
  // The window id is all that is kept, unlike WindowRenamed, which also has the name.
  std::uint64_t window = 0;
  friend bool operator==(const UnlinkedWindowRenamed&, const UnlinkedWindowRenamed&) = default;
};
struct WindowAdd {
  std::uint64_t window = 0;
  friend bool operator==(const WindowAdd&, const WindowAdd&) = default;
};
struct WindowClose {
  std::uint64_t window = 0;
  friend bool operator==(const WindowClose&, const WindowClose&) = default;
};
struct WindowPaneChanged {
  // Window first, then pane, with the same risk of an unnoticed swap.
  std::uint64_t window = 0;
  std::uint64_t pane = 0;
  friend bool operator==(const WindowPaneChanged&, const WindowPaneChanged&) = default;
};
struct WindowRenamed {
  std::uint64_t window = 0;
  // Unescaped, like the session names.
  std::string name;
  friend bool operator==(const WindowRenamed&, const WindowRenamed&) = default;
};

using EventVariant =
    std::variant<Begin, End, Error, Guarded, ClientDetached, ClientSessionChanged, ConfigError,
                 Continue, ExtendedOutput, Exit, LayoutChange, Message, Output, PaneModeChanged,
                 PasteBufferChanged, PasteBufferDeleted, Pause, SessionChanged, SessionRenamed,
                 SessionsChanged, SessionWindowChanged, SubscriptionChanged, UnlinkedWindowAdd,
                 UnlinkedWindowClose, UnlinkedWindowRenamed, WindowAdd, WindowClose,
                 WindowPaneChanged, WindowRenamed>;

}  // namespace tmux_cc

// One decoded control-mode line or command reply. A std::variant of the
// event records above, in the order of their kinds (Begin is index 0,
// WindowRenamed index 28); std::visit, std::get and holds_alternative apply.
struct TmuxEvent : tmux_cc::EventVariant {
  using tmux_cc::EventVariant::EventVariant;

  // The kind's name, e.g. "WindowAdd".
  std::string_view kind_name() const;

  // "WindowAdd { window: 1 }", "SessionsChanged", "Guarded(Guarded { ... })".
  std::string debug_text() const;

  // Out of line, as Action's: the variant code is compiled once.
  TmuxEvent(const TmuxEvent&);
  // The noexcept matters to containers: a growing std::vector moves its elements only if that
  // cannot throw, and copies them otherwise.
  TmuxEvent(TmuxEvent&&) noexcept;
  TmuxEvent& operator=(const TmuxEvent&);
  TmuxEvent& operator=(TmuxEvent&&) noexcept;
  // Declaring a destructor or copy operation stops the compiler from supplying the moves, so all
  // five members are spelled out together.
  ~TmuxEvent();
  friend bool operator==(const TmuxEvent&, const TmuxEvent&);
};

}  // namespace escape_parser
