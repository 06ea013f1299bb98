// The rules of a tmux window layout: panes as WxH,left,top,id and splits as a
// geometry followed by children in braces (side by side) or brackets (one
// above the other). The two split kinds alternate.

#include <fmt/format.h>

#include "escape-parser/tmux-cc/grammar-engine.h"
#include "escape-parser/tmux-cc/limits.h"

namespace escape_parser::tmux_cc::detail {
namespace {

bool number(Matcher& m) { return match_number(m); }

// WxH,left,top
bool geometry(Matcher& m) {
  return number(m) && m.literal("x") && number(m) && m.literal(",") && number(m) &&
         m.literal(",") && number(m);
}

bool pane(Matcher& m) {
  return m.rule(Rule::layout_pane, [&] { return geometry(m) && m.literal(",") && number(m); });
}

bool split_pane(Matcher& m) {
  return m.rule(Rule::layout_split_pane, [&] { return geometry(m); });
}

bool split(Matcher& m, Rule kind, int depth);

// One child of a split of `kind`: a split of the other kind, or a pane.
bool child(Matcher& m, Rule kind, int depth) {
  const Rule other = kind == Rule::layout_split_horizontal ? Rule::layout_split_vertical
                                                           : Rule::layout_split_horizontal;
  return split(m, other, depth + 1) || pane(m);
}

bool split(Matcher& m, Rule kind, int depth) {
  const bool braces = kind == Rule::layout_split_horizontal;
  const std::string_view open = braces ? "{" : "[";
  const std::string_view close = braces ? "}" : "]";
  return m.rule(kind, [&] {
    if (!(split_pane(m) && m.literal(open))) return false;
    // Checked once the split has opened, so that a pane at the deepest level
    // still matches.
    if (depth > kMaxLayoutDepth) {
      m.abort(fmt::format("layout nested deeper than {} splits", kMaxLayoutDepth));
      return false;
    }
    if (!child(m, kind, depth)) return false;
    m.repeat([&] { return m.literal(",") && child(m, kind, depth); });
    return m.literal(close);
  });
}

}  // namespace

bool match_layout_rule(Matcher& m, Rule rule) {
  switch (rule) {
    case Rule::layout_pane:
      return pane(m);
    case Rule::layout_split_pane:
      return split_pane(m);
    case Rule::layout_split_horizontal:
    case Rule::layout_split_vertical:
      return split(m, rule, 1);
    case Rule::layout_window:
      return m.group([&] {
        return pane(m) || split(m, Rule::layout_split_horizontal, 1) ||
               split(m, Rule::layout_split_vertical, 1);
      });
    default:
      return false;
  }
}

}  // namespace escape_parser::tmux_cc::detail
