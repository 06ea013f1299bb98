#pragma once

// The colours a cell's attributes stand for, in linear light: the text
// colour (bold brightens the first eight palette colours when configured,
// and a text style's foreground replaces a default one) and the background.

#include "cell/cell-attributes.h"
#include "color/linear-rgba.h"
#include "config/appearance/text-style.h"
#include "config/types/option-enums.h"
#include "term/terminal/color-palette.h"

namespace gui::line_clusters {

// `color` is the attribute to resolve (the cell's foreground or its
// underline colour); `attributes` gives its intensity and own foreground.
color::LinearRgba resolve_cell_fg_color(const cell::CellAttributes& attributes,
                                        const cell::ColorAttribute& color,
                                        const term::ColorPalette& palette,
                                        config::BoldBrightenMode bold_brightens,
                                        const config::TextStyle& style);

// A true colour as is, a palette index as its entry, Default as the
// palette background.
color::LinearRgba resolve_cell_bg_color(const cell::ColorAttribute& color,
                                        const term::ColorPalette& palette);

}  // namespace gui::line_clusters
