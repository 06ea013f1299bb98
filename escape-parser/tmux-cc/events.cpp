/*
 * Gives control-mode events their debug text and kind names, and holds the out-of-line members of
 * the event type. The text is built by visiting the variant: an overload chosen by event type
 * lists the fields, and the kind name, looked up by variant index, goes in front. A command reply
 * takes a separate path because it formats itself. Text and bytes go through the quoting helpers,
 * so control bytes in them are escaped.
 */
#include "escape-parser/tmux-cc/events.h"

#include <array>
#include <type_traits>

#include <fmt/format.h>

#include "escape-parser/tmux-cc/debug-quote.h"

namespace escape_parser {
namespace tmux_cc {
namespace {

// Indexed by the variant's index, so the order must match EventVariant exactly. The array size
// comes from the variant: a surplus name does not compile, but a forgotten one leaves an empty
// string at the end, and a swapped pair goes unnoticed.
constexpr std::array<std::string_view, std::variant_size_v<EventVariant>> kKindNames = {
    "Begin",
    "End",
    "Error",
    "Guarded",
    "ClientDetached",
    "ClientSessionChanged",
    "ConfigError",
    "Continue",
    "ExtendedOutput",
    "Exit",
    "LayoutChange",
    "Message",
    "Output",
    "PaneModeChanged",
    "PasteBufferChanged",
    "PasteBufferDeleted",
    "Pause",
    "SessionChanged",
    "SessionRenamed",
    "SessionsChanged",
    "SessionWindowChanged",
    "SubscriptionChanged",
    "UnlinkedWindowAdd",
    "UnlinkedWindowClose",
    "UnlinkedWindowRenamed",
    "WindowAdd",
    "WindowClose",
    "WindowPaneChanged",
    "WindowRenamed",
};

// The quotes keep a present but empty text, Some(""), apart from None.
std::string optional_text(const std::optional<std::string>& text) {
  return text ? fmt::format("Some({})", quote_text(*text)) : std::string("None");
}

// Works for any type with these three members, which Begin, End and Error share.
template <class Marker>
std::string marker_fields(const Marker& m) {
  return fmt::format("timestamp: {}, number: {}, flags: {}", m.timestamp, m.number, m.flags);
}

// The "name: value, ..." list of each kind; empty for kinds without fields.
std::string fields(const Begin& e) { return marker_fields(e); }
std::string fields(const End& e) { return marker_fields(e); }
std::string fields(const Error& e) { return marker_fields(e); }
std::string fields(const ClientDetached& e) {
  return fmt::format("client_name: {}", quote_text(e.client_name));
}
std::string fields(const ClientSessionChanged& e) {
  return fmt::format("client_name: {}, session: {}, session_name: {}", quote_text(e.client_name),
                     e.session, quote_text(e.session_name));
}
std::string fields(const ConfigError& e) { return fmt::format("error: {}", quote_text(e.error)); }
std::string fields(const Continue& e) { return fmt::format("pane: {}", e.pane); }
// Pane data may not be UTF-8, so it is quoted as bytes, with everything outside printable ASCII in
// hex.
std::string fields(const ExtendedOutput& e) {
  return fmt::format("pane: {}, text: {}", e.pane, quote_bytes(e.text));
}
std::string fields(const Exit& e) { return fmt::format("reason: {}", optional_text(e.reason)); }
std::string fields(const LayoutChange& e) {
  return fmt::format("window: {}, layout: {}, visible_layout: {}, raw_flags: {}", e.window,
                     quote_text(e.layout), optional_text(e.visible_layout),
                     optional_text(e.raw_flags));
}
std::string fields(const Message& e) { return fmt::format("message: {}", quote_text(e.message)); }
std::string fields(const Output& e) {
  return fmt::format("pane: {}, text: {}", e.pane, quote_bytes(e.text));
}
std::string fields(const PaneModeChanged& e) { return fmt::format("pane: {}", e.pane); }
std::string fields(const PasteBufferChanged& e) {
  return fmt::format("buffer: {}", quote_text(e.buffer));
}
std::string fields(const PasteBufferDeleted& e) {
  return fmt::format("buffer: {}", quote_text(e.buffer));
}
std::string fields(const Pause& e) { return fmt::format("pane: {}", e.pane); }
std::string fields(const SessionChanged& e) {
  return fmt::format("session: {}, name: {}", e.session, quote_text(e.name));
}
std::string fields(const SessionRenamed& e) { return fmt::format("name: {}", quote_text(e.name)); }
// An empty list makes debug_text print the bare kind name, without braces.
std::string fields(const SessionsChanged&) { return {}; }
std::string fields(const SessionWindowChanged& e) {
  return fmt::format("session: {}, window: {}", e.session, e.window);
}
std::string fields(const SubscriptionChanged&) { return {}; }
std::string fields(const UnlinkedWindowAdd& e) { return fmt::format("window: {}", e.window); }
std::string fields(const UnlinkedWindowClose& e) { return fmt::format("window: {}", e.window); }
std::string fields(const UnlinkedWindowRenamed& e) { return fmt::format("window: {}", e.window); }
std::string fields(const WindowAdd& e) { return fmt::format("window: {}", e.window); }
std::string fields(const WindowClose& e) { return fmt::format("window: {}", e.window); }
std::string fields(const WindowPaneChanged& e) {
  return fmt::format("window: {}, pane: {}", e.window, e.pane);
}
std::string fields(const WindowRenamed& e) {
  return fmt::format("window: {}, name: {}", e.window, quote_text(e.name));
}

}  // namespace

// Doubled braces are how fmt writes a literal brace.
std::string Guarded::debug_text() const {
  return fmt::format("Guarded {{ error: {}, timestamp: {}, number: {}, flags: {}, output: {} }}",
                     error, timestamp, number, flags, quote_text(output));
}

}  // namespace tmux_cc

// Defaulted here rather than in the class, so that the copy, move and destroy code of the variant
// is generated in this file only.
TmuxEvent::TmuxEvent(const TmuxEvent&) = default;
TmuxEvent::TmuxEvent(TmuxEvent&&) noexcept = default;
TmuxEvent& TmuxEvent::operator=(const TmuxEvent&) = default;
TmuxEvent& TmuxEvent::operator=(TmuxEvent&&) noexcept = default;
TmuxEvent::~TmuxEvent() = default;
// Compares the variant base: two events are equal when they hold the same kind and their records
// are equal.
bool operator==(const TmuxEvent&, const TmuxEvent&) = default;

std::string_view TmuxEvent::kind_name() const { return tmux_cc::kKindNames[index()]; }

std::string TmuxEvent::debug_text() const {
  // The generic lambda is compiled once for every event type, so a new event without a fields
  // overload fails to build here. The cast hands std::visit the plain variant base.
  return std::visit(
      [&](const auto& event) -> std::string {
        using T = std::decay_t<decltype(event)>;
        // Must be decided at compile time, since there is no fields overload for Guarded. Its own
        // text already starts with "Guarded", hence the doubled name in the result.
        if constexpr (std::is_same_v<T, tmux_cc::Guarded>) {
          return fmt::format("Guarded({})", event.debug_text());
        } else {
          const std::string list = tmux_cc::fields(event);
          // With fields, an Exit without a reason reads "Exit { reason: None }"; without them only
          // the name is left.
          if (list.empty()) return std::string(kind_name());
          return fmt::format("{} {{ {} }}", kind_name(), list);
        }
      },
      static_cast<const tmux_cc::EventVariant&>(*this));
}

}  // namespace escape_parser
