// The banner's escapes, written by the escape encoders.

#include "gui/update-check/banner.h"

#include "escape-parser/csi/csi.h"
#include "escape-parser/csi/cursor.h"
#include "escape-parser/csi/sgr.h"
#include "escape-parser/osc/iterm.h"
#include "escape-parser/osc/osc.h"
#include "gui/update-check/app-icon.h"

namespace gui::update_check {
namespace {

namespace csi = escape_parser::csi;
namespace osc = escape_parser::osc;

// The icon goes out as an inline iTerm image two cells high; automatic width with the aspect ratio
// kept lets the terminal work out how many columns it takes. embedded_icon() must yield at least
// one entry, since front() on an empty span is undefined.
std::string icon_escape() {
  const auto icon = embedded_icon().front().data;
  osc::ITermFileData file;
  file.size = icon.size();
  file.width = osc::ITermImageDimension(osc::ITermImageDimension::Automatic{});
  file.height = osc::ITermImageDimension(osc::ITermImageDimension::Cells{2});
  file.preserve_aspect_ratio = true;
  file.inline_ = true;
  file.data.assign(icon.begin(), icon.end());
  osc::ITermProprietary iterm(osc::ITermProprietary::File{std::move(file)});
  return osc::OperatingSystemCommand(osc::OperatingSystemCommand::ITermProprietary{std::move(iterm)})
      .to_string();
}

std::string position(std::uint32_t line, std::uint32_t col) {
  return csi::CSI(csi::Cursor(csi::Cursor::CharacterAndLinePosition{csi::OneBased{line},
                                                                    csi::OneBased{col}}))
      .to_string();
}

// A value opens a link that covers all text written after it; std::nullopt writes the form with an
// empty target, which closes it.
std::string hyperlink(std::optional<cell::Hyperlink> link) {
  return osc::OperatingSystemCommand(osc::OperatingSystemCommand::SetHyperlink{std::move(link)})
      .to_string();
}

std::string sgr(csi::Sgr value) { return csi::CSI(std::move(value)).to_string(); }

}  // namespace

// The tag is appended without any escaping and ends up inside a hyperlink sequence, so it should
// have passed is_safe_tag first.
std::string changelog_address(std::string_view tag) {
  return fmt::format("{}#{}", kChangelogPage, tag);
}

std::string update_banner_text(const Release& release) {
  std::string text = icon_escape();
  // Column 6 leaves columns 1 to 5 of both lines to the two-cell-high icon. Each line is
  // positioned absolutely, so the text does not depend on where the cursor stands after the image.
  text += position(1, 6);
  text += "tondrel-tty Update Available";
  text += "\r\n";
  text += position(2, 6);
  text += hyperlink(cell::Hyperlink{{}, changelog_address(release.tag_name), false});
  text += sgr(csi::Sgr(csi::Sgr::UnderlineColor{cell::ColorSpec::palette(12)}));
  text += sgr(csi::Sgr(csi::Sgr::Underline{cell::Underline::Single}));
  text += "Click to see what's new";
  // The link needs its own end, because an SGR reset clears the underline and its colour but does
  // not close a hyperlink.
  text += hyperlink(std::nullopt);
  text += sgr(csi::Sgr(csi::Sgr::Reset{}));
  text += "\r\n";
  return text;
}

}  // namespace gui::update_check
