#pragma once

// The ls-fonts subcommand: which fonts the configuration selects (the
// primary font, one section per font rule, the title font), and with
// --list-system every font of the font directories, the built-in fonts and
// the system. Printed to standard output; no window is opened.
//
//   auto fonts = FontConfiguration::create(font_stack_config_from(*config, 0), dpi);
//   std::fputs(font_listing(*fonts, *config, false).value().c_str(), stdout);

#include <string>
#include <string_view>

#include "config/schema/config.h"
#include "errors/error.h"
#include "font/loaded/font-configuration.h"
#include "gui-subcommands/ls-fonts-command.h"

namespace gui::listings {

// The listing mode's text. Errors resolving a font are returned.
errors::Result<std::string> font_listing(font::loaded::FontConfiguration& fonts,
                                         const config::Config& config, bool list_system);

// "When Intensity=Bold Italic=true:" for a rule's conditions.
std::string style_rule_heading(const config::StyleRule& rule);

// The text of comma-separated hexadecimal code points ("41,1F600" gives
// "A😀"); fails on a piece that is no hex number or no Unicode scalar value.
errors::Result<std::string> text_from_codepoints(std::string_view codepoints);

// The whole subcommand with the current configuration.
errors::Result<void> ls_fonts(const gui_subcommands::LsFontsCommand& command);

}  // namespace gui::listings
