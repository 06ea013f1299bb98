/*
 * Recognises an SGR mouse report at the front of the input and turns it into a mouse event. The
 * escape parser is made anew for each call and reads a bounded prefix, so an unfinished report
 * leaves no state behind and is read again from its ESC next time.
 */
#include "vantile/input/leading-mouse-report.h"

#include "escape-parser/parser/parser.h"

namespace vantile {

std::optional<LeadingMouseReport> leading_mouse_report(std::string_view bytes) {
  escape_parser::Parser parser;
  // substr shortens the count by itself when fewer bytes are held.
  auto first = parser.parse_first(bytes.substr(0, kMaxEscapeScan));
  if (!first) return std::nullopt;
  const escape_parser::csi::CSI* csi = first->action.as_csi();
  const escape_parser::csi::MouseReport* report = csi ? csi->mouse() : nullptr;
  if (report == nullptr) return std::nullopt;
  using escape_parser::csi::MouseReport;
  if (const auto* cells = report->get<MouseReport::SGR1006>()) {
    return LeadingMouseReport{
        first->consumed,
        InputEvent::mouse(
            MouseInput{cells->x, cells->y, mouse_buttons_for(cells->button), cells->modifiers})};
  }
  // Pixel positions travel in the same x and y fields as cells; the kind of event tells them
  // apart.
  const auto* pixels = report->get<MouseReport::SGR1016>();
  return LeadingMouseReport{
      first->consumed,
      InputEvent::pixel_mouse(MouseInput{pixels->x_pixels, pixels->y_pixels,
                                         mouse_buttons_for(pixels->button), pixels->modifiers})};
}

MouseButtonSet mouse_buttons_for(escape_parser::csi::MouseReportButton button) {
  using B = escape_parser::csi::MouseReportButton;
  switch (button) {
    case B::Button1Press:
    case B::Button1Drag:
      return MouseButtonSet::BUTTON_LEFT;
    case B::Button2Press:
    case B::Button2Drag:
      return MouseButtonSet::BUTTON_MIDDLE;
    case B::Button3Press:
    case B::Button3Drag:
      return MouseButtonSet::BUTTON_RIGHT;
    case B::Button4Press:
      // A wheel step is an axis bit plus a second bit for up or left. Without that second bit it
      // means down or right.
      return MouseButtonSet::WHEEL_VERTICAL | MouseButtonSet::WHEEL_UP_OR_LEFT;
    case B::Button5Press:
      return MouseButtonSet::WHEEL_VERTICAL;
    case B::Button6Press:
      return MouseButtonSet::WHEEL_HORIZONTAL | MouseButtonSet::WHEEL_UP_OR_LEFT;
    case B::Button7Press:
      return MouseButtonSet::WHEEL_HORIZONTAL;
    default:
      return MouseButtonSet::NONE;
  }
}

}  // namespace vantile
