#include "escape-parser/parser/action.h"

#include <array>

#include <fmt/format.h>

#include "escape-parser/parser/char-debug.h"

namespace escape_parser {
namespace {

constexpr std::array<std::string_view, 10> kKindNames = {
    "Print", "PrintString", "Control", "DeviceControl", "OperatingSystemCommand",
    "CSI",   "Esc",         "Sixel",   "XtGetTcap",     "KittyImage",
};

std::string optional_debug(const auto& value) {
  return value ? fmt::format("Some({})", *value) : std::string("None");
}

// The header settings and the number of commands; the commands themselves
// would make a huge record of no use in a log.
std::string sixel_debug(const Sixel& sixel) {
  return fmt::format(
      "Sixel {{ pan: {}, pad: {}, pixel_width: {}, pixel_height: {}, "
      "background_is_transparent: {}, horizontal_grid_size: {}, data: [{} commands] }}",
      sixel.pan, sixel.pad, optional_debug(sixel.pixel_width), optional_debug(sixel.pixel_height),
      sixel.background_is_transparent, optional_debug(sixel.horizontal_grid_size),
      sixel.data.size());
}

std::string kitty_image_debug(const KittyImage& image) {
  constexpr std::array<std::string_view, 7> kCommands = {
      "TransmitData", "TransmitDataAndDisplay", "Display",     "Delete",
      "Query",        "TransmitFrame",          "ComposeFrame",
  };
  const auto transmitted_data = [](const KittyImage& i) -> const KittyImageData* {
    if (const auto* t = std::get_if<KittyImage::TransmitData>(&i.command)) return &t->transmit.data;
    if (const auto* t = std::get_if<KittyImage::TransmitDataAndDisplay>(&i.command)) {
      return &t->transmit.data;
    }
    if (const auto* t = std::get_if<KittyImage::Query>(&i.command)) return &t->transmit.data;
    if (const auto* t = std::get_if<KittyImage::TransmitFrame>(&i.command)) return &t->transmit.data;
    return nullptr;
  };
  std::string out(kCommands[image.command.index()]);
  if (const KittyImageData* data = transmitted_data(image)) {
    out += fmt::format(" {{ data: {} }}", data->debug_string());
  }
  return out;
}

}  // namespace

Action::Action(const Action&) = default;
Action& Action::operator=(const Action&) = default;
Action& Action::operator=(Action&&) noexcept = default;
bool operator==(const Action&, const Action&) = default;

Action::Action(osc::OperatingSystemCommand v) : value_(Boxed<osc::OperatingSystemCommand>(std::move(v))) {}
Action::Action(Sixel v) : value_(Boxed<Sixel>(std::move(v))) {}
Action::Action(KittyImage v) : value_(Boxed<KittyImage>(std::move(v))) {}

std::string_view Action::kind_name() const { return kKindNames[value_.index()]; }

const DeviceControlMode* Action::as_device_control() const {
  const auto* dc = std::get_if<DeviceControl>(&value_);
  return dc ? &dc->mode : nullptr;
}

DeviceControlMode* Action::as_device_control() {
  auto* dc = std::get_if<DeviceControl>(&value_);
  return dc ? &dc->mode : nullptr;
}

const osc::OperatingSystemCommand* Action::as_osc() const {
  const auto* boxed = std::get_if<Boxed<osc::OperatingSystemCommand>>(&value_);
  return boxed ? &**boxed : nullptr;
}

const Sixel* Action::as_sixel() const {
  const auto* boxed = std::get_if<Boxed<Sixel>>(&value_);
  return boxed ? &**boxed : nullptr;
}

const KittyImage* Action::as_kitty_image() const {
  const auto* boxed = std::get_if<Boxed<KittyImage>>(&value_);
  return boxed ? &**boxed : nullptr;
}

std::string Action::debug_string() const {
  std::string payload;
  switch (kind()) {
    case Kind::Print: payload = quoted_char_debug(as_print()->c); break;
    case Kind::PrintString: payload = fmt::format("{:?}", as_print_string()->text); break;
    case Kind::Control: payload = control_code_name(as_control()->code); break;
    case Kind::DeviceControl: payload = as_device_control()->debug_string(); break;
    case Kind::OperatingSystemCommand: payload = as_osc()->debug_string(); break;
    case Kind::CSI: payload = as_csi()->debug_string(); break;
    case Kind::Esc: payload = as_esc()->debug_string(); break;
    case Kind::Sixel: payload = sixel_debug(*as_sixel()); break;
    case Kind::XtGetTcap: {
      payload = "[";
      bool first = true;
      for (const std::string& name : as_xt_get_tcap()->names) {
        payload += fmt::format("{}{:?}", first ? "" : ", ", name);
        first = false;
      }
      payload += "]";
      break;
    }
    case Kind::KittyImage: payload = kitty_image_debug(*as_kitty_image()); break;
  }
  return fmt::format("{}({})", kind_name(), payload);
}

}  // namespace escape_parser
