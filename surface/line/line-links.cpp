// Implicit hyperlinks: scanning a line with the rules and the pass over the
// rows of one logical line.

#include <algorithm>
#include <string>

#include "surface/hyperlink-rules/cell-links.h"
#include "surface/line/line.h"

namespace surface {

bool VecStorage::assign_implicit_links(std::string_view text, std::span<const LinkMatch> matches) {
  // A cell that reports no width still takes its column.
  const auto graphemes = map_graphemes_to_cells(text, cells.size(), [&](std::size_t i) {
    return std::max<std::size_t>(cells[i].width(), 1);
  });
  bool attached = false;
  for (CellLink& entry : links_per_cell(graphemes, matches)) {
    cell::Cell& c = cells[entry.cell_index];
    if (c.attrs().hyperlink()) continue;
    c.attrs_mut().set_hyperlink(std::move(entry.link));
    attached = true;
  }
  return attached;
}

void Line::scan_implicit_links(std::span<const Rule> rules) {
  if (bits_.contains(LineBits::SCANNED_IMPLICIT_HYPERLINKS)) return;
  bits_.set(LineBits::SCANNED_IMPLICIT_HYPERLINKS);
  bits_.clear(LineBits::HAS_IMPLICIT_HYPERLINKS);

  LineText text = as_str();
  const std::vector<LinkMatch> matches = Rule::find_links(text, rules);
  if (matches.empty()) return;
  // Expanding the line invalidates a borrowed text.
  const std::string owned = std::move(text).into_string();
  if (make_vec().assign_implicit_links(owned, matches)) {
    bits_.set(LineBits::HAS_IMPLICIT_HYPERLINKS);
  }
}

namespace {

// Whether the rules find a link in `text`; a text found link-free before
// is not matched again.
bool text_has_links(std::string_view text, std::span<const Rule> rules, LinkFreeTexts* link_free) {
  if (link_free && link_free->contains(text)) return false;
  const bool found = !Rule::find_links(text, rules).empty();
  if (!found && link_free) link_free->insert(text);
  return found;
}

// Whether the rules find a link in the text of the rows of a logical line
// taken together, which is the text of the rows joined. A row of its own
// lends its text; only rows that wrap are copied.
bool logical_text_has_links(std::span<const Rule> rules, std::span<Line* const> lines,
                            LinkFreeTexts* link_free) {
  if (lines.size() == 1) return text_has_links(lines.front()->as_str().view(), rules, link_free);
  std::string joined;
  for (const Line* line : lines) joined += line->as_str().view();
  return text_has_links(joined, rules, link_free);
}

}  // namespace

void Line::apply_link_rules(std::span<const Rule> rules, std::span<Line* const> lines,
                            LinkFreeTexts* link_free) {
  if (rules.empty() || lines.empty()) return;
  if (std::all_of(lines.begin(), lines.end(), [](const Line* line) {
        return line->bits_.contains(LineBits::SCANNED_IMPLICIT_HYPERLINKS);
      })) {
    return;
  }
  // Rows without links of either kind whose text matches no rule end as
  // the joined copy below would leave them, marked scanned: found from the
  // text alone, without copying every cell of the rows under the pane's
  // lock on each frame that shows new output.
  const bool no_links = std::none_of(lines.begin(), lines.end(), [](const Line* line) {
    return line->bits_.intersects(LineBits::HAS_HYPERLINK | LineBits::HAS_IMPLICIT_HYPERLINKS);
  });
  if (no_links && !logical_text_has_links(rules, lines, link_free)) {
    for (Line* line : lines) {
      line->bits_.set(LineBits::SCANNED_IMPLICIT_HYPERLINKS);
      line->clear_appdata();
    }
    return;
  }

  Line logical = lines.front()->clone();
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::uint64_t seqno = std::max(logical.seqno_, lines[i]->seqno_);
    logical.append_line(lines[i]->clone(), seqno);
  }
  const std::uint64_t seqno = logical.seqno_;
  logical.invalidate_link_scan(seqno);
  logical.scan_implicit_links(rules);

  if (!logical.bits_.intersects(LineBits::HAS_HYPERLINK | LineBits::HAS_IMPLICIT_HYPERLINKS)) {
    for (Line* line : lines) {
      line->bits_.set(LineBits::SCANNED_IMPLICIT_HYPERLINKS);
      line->clear_appdata();
    }
    return;
  }

  for (Line* line : lines) {
    const bool wrapped = line->last_cell_was_wrapped();
    const bool was_compressed = line->is_compressed();
    const std::size_t n = line->len();
    Line rest = logical.split_tail(n, seqno);
    *line = std::move(logical);
    logical = std::move(rest);
    line->update_seqno(seqno);
    line->set_last_cell_was_wrapped(wrapped, seqno);
    line->clear_appdata();
    if (was_compressed) line->compress_for_scrollback();
  }
}

}  // namespace surface
