#pragma once

// The type labels of the option types that are neither named enumerations
// nor records with a field table (dynamic-value/type-label.h), in the words
// of the Lua that writes them.

#include <string>

#include "config/schema/config.h"
#include "dynamic-value/type-label.h"

namespace dynamic_value {

// Types whose label is one fixed text.
#define CONFIG_TYPE_LABEL(Type, text)           \
  template <>                                   \
  struct TypeLabel<Type> {                      \
    static std::string label() { return text; } \
  }

CONFIG_TYPE_LABEL(config::BoldBrightenMode,
                  "boolean, or one of 'No', 'BrightAndBold', 'BrightOnly'");
CONFIG_TYPE_LABEL(config::Dimension,
                  "number of pixels, or a string such as '2px', '1pt', '0.5cell', '10%'");
CONFIG_TYPE_LABEL(config::EasingFunction,
                  "one of 'Linear', 'Ease', 'EaseIn', 'EaseInOut', 'EaseOut', 'Constant', or "
                  "{CubicBezier = {a, b, c, d}}");
CONFIG_TYPE_LABEL(config::FreeTypeLoadFlags,
                  "flags joined by '|' (for example 'NO_HINTING|MONOCHROME')");
CONFIG_TYPE_LABEL(config::IntegratedTitleButtonColor, "'Auto', or a colour");
CONFIG_TYPE_LABEL(config::Key, "key binding {key = ..., mods = ..., action = ...}");
CONFIG_TYPE_LABEL(config::LeaderKey, "key {key = ..., mods = ..., timeout_milliseconds = ...}");
CONFIG_TYPE_LABEL(config::Mouse, "mouse binding {event = ..., mods = ..., action = ...}");
CONFIG_TYPE_LABEL(config::Palette, "colour table (foreground, background, ansi, brights, ...)");
CONFIG_TYPE_LABEL(config::RgbaColor,
                  "colour string ('#rrggbb', a CSS colour, 'rgb:r/g/b', 'hsl:h s l', an X11 name)");
CONFIG_TYPE_LABEL(config::SpawnCommand,
                  "SpawnCommand {label, args, cwd, set_environment_variables, domain}");
CONFIG_TYPE_LABEL(input_types::IntegratedTitleButtonStyle,
                  "one of 'Windows', 'Gnome', 'MacOsNative'");
CONFIG_TYPE_LABEL(input_types::Modifiers, "modifiers joined by '|' (for example 'CTRL|SHIFT')");
CONFIG_TYPE_LABEL(input_types::WindowDecorationFlags,
                  "flags joined by '|' ('NONE', 'TITLE', 'RESIZE', 'INTEGRATED_BUTTONS', ...)");
CONFIG_TYPE_LABEL(surface::Rule, "hyperlink rule {regex = ..., format = ..., highlight = ...}");

#undef CONFIG_TYPE_LABEL

}  // namespace dynamic_value
