/*
 * Parses a window layout into a flat list of entries, one per split with the outermost first, or
 * one SinglePane. The grammar turns the string into a token tree, and LayoutWalk descends it,
 * handing each split's child cells back to its caller while adding finished entries to the shared
 * `out`. A placeholder in `out` marks that a split has been entered and is removed at the end.
 */
#include "escape-parser/tmux-cc/window-layout.h"

#include <span>

#include <fmt/format.h>

#include "escape-parser/tmux-cc/grammar.h"
#include "escape-parser/tmux-cc/limits.h"

namespace escape_parser::tmux_cc {
namespace {

std::string cells_text(const std::vector<PaneLayout>& cells) {
  std::string out = "[";
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (i > 0) out += ", ";
    out += cells[i].debug_text();
  }
  return out + "]";
}

// The numbers of a pane or split geometry: width, height, left, top and, for
// a pane, its id.
ParseResult<PaneLayout> read_cell(const Token& token) {
  // A split has no fifth number, so its id stays 0 until the walk fills it in.
  std::uint64_t values[5] = {0, 0, 0, 0, 0};
  std::size_t count = 0;
  for (const Token& inner : token.inner) {
    if (inner.rule != Rule::number || count == 5) continue;
    auto value = parse_u64(inner.text);
    if (!value) return std::unexpected(std::move(value.error()));
    values[count++] = *value;
  }
  if (count < 4) return fail_string("wrong pane layout format");
  return PaneLayout{values[4], values[0], values[1], values[2], values[3]};
}

class LayoutWalk {
 public:
  // `depth` counts the splits around `tokens`.
  ParseResult<std::vector<PaneLayout>> walk(std::span<const Token> tokens, int depth) {
    // The grammar already refuses deeper layouts; this keeps the walk safe on
    // its own.
    if (depth > kMaxLayoutDepth) {
      return fail_string(fmt::format("layout nested deeper than {} splits", kMaxLayoutDepth));
    }
    std::vector<PaneLayout> cells;
    for (const Token& token : tokens) {
      switch (token.rule) {
        case Rule::layout_pane: {
          auto cell = read_cell(token);
          if (!cell) return std::unexpected(std::move(cell.error()));
          // Nothing in `out` means no split surrounds this pane, so it is the whole result and the
          // walk stops.
          if (out.empty()) {
            out.insert(out.begin(), SinglePane{*cell});
            return cells;
          }
          cells.push_back(*cell);
          break;
        }
        case Rule::layout_split_horizontal:
        case Rule::layout_split_vertical: {
          if (token.inner.empty()) return fail_string("no pairs!?");
          auto own = read_cell(token.inner.front());
          if (!own) return std::unexpected(std::move(own.error()));
          // Without it, the first pane inside the split would be taken for a lone one. Later
          // entries go in at the front, which keeps it last.
          if (out.empty()) out.push_back(SplitHorizontal{});  // placeholder, dropped at the end
          // The first inner token is the split's own geometry, already read above.
          auto children = walk(std::span(token.inner).subspan(1), depth + 1);
          if (!children) return std::unexpected(std::move(children.error()));
          if (children->empty()) return fail_string("wrong layout format");
          // The split takes the id of its last child, which is why that child is left out of the
          // list below: children 1 and 2 give the split's cell with id 2, then cell 1.
          own->pane_id = children->back().pane_id;
          std::vector<PaneLayout> list;
          list.reserve(children->size());
          list.push_back(*own);
          list.insert(list.end(), children->begin(), children->end() - 1);
          if (token.rule == Rule::layout_split_horizontal) {
            // Inserted after the children have been walked, so a split precedes those inside it,
            // and a later sibling precedes an earlier one.
            out.insert(out.begin(), SplitHorizontal{std::move(list)});
          } else {
            out.insert(out.begin(), SplitVertical{std::move(list)});
          }
          // To the enclosing split, this one counts as a single child cell.
          cells.push_back(*own);
          break;
        }
        default:
          return fail_string("Should not reach here");
      }
    }
    return cells;
  }

  std::vector<LayoutEntry> out;
};

}  // namespace

std::string PaneLayout::debug_text() const {
  return fmt::format(
      "PaneLayout {{ pane_id: {}, pane_width: {}, pane_height: {}, pane_left: {}, pane_top: {} }}",
      pane_id, pane_width, pane_height, pane_left, pane_top);
}

std::string LayoutEntry::debug_text() const {
  if (const auto* v = std::get_if<SplitVertical>(this)) {
    return fmt::format("SplitVertical({})", cells_text(v->cells));
  }
  if (const auto* h = std::get_if<SplitHorizontal>(this)) {
    return fmt::format("SplitHorizontal({})", cells_text(h->cells));
  }
  return fmt::format("SinglePane({})", std::get<SinglePane>(*this).cell.debug_text());
}

ParseResult<std::vector<LayoutEntry>> parse_window_layout(std::string_view layout) {
  auto tokens = run_grammar(Rule::layout_window, layout);
  if (!tokens) return std::unexpected(grammar_error(tokens.error()));
  LayoutWalk walk;
  auto cells = walk.walk(*tokens, 0);
  if (!cells) return std::unexpected(std::move(cells.error()));
  // With any split, `out` holds its entry and the placeholder, at least two; a lone pane is one
  // entry and must stay.
  if (walk.out.size() > 1) walk.out.pop_back();
  return std::move(walk.out);
}

}  // namespace escape_parser::tmux_cc
