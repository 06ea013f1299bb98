/*
 * Renders alerts and progress states as one-line text and defines how an Alert is copied, moved
 * and compared. Alert's rendering visits the held alternative, passes optional titles through
 * text_size, and leaves a progress report to Progress's own rendering.
 */
#include "term/terminal/alerts.h"

#include <fmt/format.h>

#include "variant-support/overloaded.h"

namespace term {

std::string Progress::debug_string() const {
  switch (kind) {
    case Kind::None:
      return "None";
    case Kind::Percentage:
      return fmt::format("Percentage({})", value);
    case Kind::Error:
      return fmt::format("Error({})", value);
    case Kind::Indeterminate:
      return "Indeterminate";
  }
  // Reached only when kind holds a value outside the enumerators, for instance after a cast.
  return "?";
}

namespace {

using variant_support::Overloaded;

// A present but empty text gives Some(<0 bytes>), which keeps it distinct from None.
std::string text_size(const std::optional<std::string>& text) {
  return text ? fmt::format("Some(<{} bytes>)", text->size()) : std::string("None");
}

}  // namespace

Alert::Alert(const Alert&) = default;
Alert::Alert(Alert&&) noexcept = default;
Alert& Alert::operator=(const Alert&) = default;
Alert& Alert::operator=(Alert&&) noexcept = default;
Alert::~Alert() = default;
// Equal means the same alternative with equal fields, so a Bell never equals a PaletteChanged
// though both are empty.
bool operator==(const Alert&, const Alert&) = default;

// There is no catch-all lambda, so a new alternative in Variant needs its own here before this
// compiles.
std::string Alert::debug_string() const {
  return std::visit(
      Overloaded{
          [](const Bell&) -> std::string { return "Bell"; },
          [](const ToastNotification& t) -> std::string {
            // Doubled braces print as single ones: no title and the body "hello" give
            // ToastNotification { title: None, body: <5 bytes>, focus: false }.
            return fmt::format("ToastNotification {{ title: {}, body: <{} bytes>, focus: {} }}",
                               text_size(t.title), t.body.size(), t.focus);
          },
          [](const CurrentWorkingDirectoryChanged&) -> std::string {
            return "CurrentWorkingDirectoryChanged";
          },
          [](const IconTitleChanged& t) -> std::string {
            return fmt::format("IconTitleChanged({})", text_size(t.title));
          },
          [](const WindowTitleChanged& t) -> std::string {
            return fmt::format("WindowTitleChanged(<{} bytes>)", t.title.size());
          },
          [](const TabTitleChanged& t) -> std::string {
            return fmt::format("TabTitleChanged({})", text_size(t.title));
          },
          [](const PaletteChanged&) -> std::string { return "PaletteChanged"; },
          [](const SetUserVar& v) -> std::string {
            return fmt::format("SetUserVar {{ name: <{} bytes>, value: <{} bytes> }}",
                               v.name.size(), v.value.size());
          },
          [](const OutputSinceFocusLost&) -> std::string { return "OutputSinceFocusLost"; },
          [](const Progress& p) -> std::string {
            // Progress here is the alternative nested in Alert, wrapping term::Progress; 40
            // percent gives Progress(Percentage(40)).
            return fmt::format("Progress({})", p.progress.debug_string());
          },
      },
      value);
}

}  // namespace term
