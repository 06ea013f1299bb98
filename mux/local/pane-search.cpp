// The search matcher and the collection of results with cell coordinates.

#include "mux/local/pane-search.h"

#include <utf8proc.h>

#include <algorithm>
#include <thread>

#include "logging/log.h"
#include "mux/local/logical-scan.h"
#include "mux/log-targets.h"
#include "utf8/decode.h"
#include "utf8/encode.h"

namespace mux {

std::string lower_case(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    const auto c = static_cast<utf8proc_int32_t>(utf8::next_lossy(text, pos));
    utf8::append(out, static_cast<char32_t>(utf8proc_tolower(c)));
  }
  return out;
}

bool has_upper_case(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    const char32_t c = utf8::next_lossy(text, pos);
    if (c >= U'A' && c <= U'Z') return true;
    if (c >= 0xC0 && utf8proc_isupper(static_cast<utf8proc_int32_t>(c))) return true;
  }
  return false;
}

errors::Result<SearchMatcher> SearchMatcher::create(const Pattern& pattern) {
  SearchMatcher matcher;
  using Kind = Pattern::Kind;
  switch (pattern.kind) {
    case Kind::CaseSensitiveString:
      matcher.needle_ = pattern.text;
      break;
    case Kind::CaseSmartString:
      if (has_upper_case(pattern.text)) {
        matcher.needle_ = pattern.text;
        break;
      }
      [[fallthrough]];
    case Kind::CaseInSensitiveString:
      matcher.needle_ = lower_case(pattern.text);
      matcher.lower_case_ = true;
      break;
    case Kind::Regex: {
      auto compiled = surface::Regex::compile(pattern.text);
      if (!compiled) return errors::fail(compiled.error().to_string());
      matcher.regex_.emplace(std::move(*compiled));
      break;
    }
  }
  return matcher;
}

std::optional<std::string> SearchMatcher::find(
    std::string_view text, const std::function<void(std::size_t, std::size_t)>& on_match) const {
  if (regex_) {
    return regex_->for_each_match_until_failure(text, [&](surface::Captures groups) {
      // The highest-numbered group that took part, else the whole match.
      std::optional<surface::GroupSpan> span;
      for (std::size_t g = groups.size(); g-- > 1 && !span;) span = groups[g];
      if (!span) span = groups[0];
      on_match(span->start, span->end - span->start);
    });
  }
  if (needle_.empty()) {
    // Every position matches; step one character at a time.
    std::size_t pos = 0;
    while (true) {
      on_match(pos, 0);
      if (pos >= text.size()) break;
      (void)utf8::next_lossy(text, pos);
    }
    return std::nullopt;
  }
  for (std::size_t pos = text.find(needle_); pos != std::string_view::npos;
       pos = text.find(needle_, pos + needle_.size())) {
    on_match(pos, needle_.size());
  }
  return std::nullopt;
}

void SearchCollector::search_line(StableRowIndex first, std::span<surface::Line* const> lines) {
  text_.clear();
  for (const surface::Line* line : lines) {
    const auto text = line->as_str();
    if (matcher_.lower_cases()) {
      text_ += lower_case(text.view());
    } else {
      text_ += text.view();
    }
  }
  cells_.clear();
  cells_built_ = false;
  const std::string_view text = text_;
  if (auto failure = matcher_.find(text, [&](std::size_t start, std::size_t length) {
        record(text, start, length, first, lines);
      })) {
    logging::warn(kLocalPaneLogTarget, "line {} search error: {}", first, *failure);
    logging::warn(kLocalPaneLogTarget, "stopping collecting matches on line {}", first);
  }
}

void SearchCollector::record(std::string_view text, std::size_t start, std::size_t length,
                             StableRowIndex first, std::span<surface::Line* const> lines) {
  if (!cells_built_) {
    cells_built_ = true;
    std::size_t offset = 0;
    StableRowIndex row = first;
    for (const surface::Line* line : lines) {
      for (const surface::CellRef& cell : line->visible_cells()) {
        cells_.push_back({offset, cell.cell_index(), row});
        offset += matcher_.lower_cases() ? lower_case(cell.str()).size() : cell.str().size();
      }
      ++row;
    }
  }
  // A line without cells can only match the empty text; no cell to name.
  if (cells_.empty()) return;

  const std::string_view matched = text.substr(start, length);
  auto id = ids_.find(matched);
  if (id == ids_.end()) id = ids_.emplace(std::string(matched), ids_.size()).first;

  const auto [start_y, start_x] = cell_at(start);
  const auto [end_y, end_x] = cell_at(start + length);
  results_.push_back({start_y, start_x, end_y, end_x, id->second});
}

std::pair<StableRowIndex, std::size_t> SearchCollector::cell_at(std::size_t offset) const {
  auto it = std::ranges::lower_bound(cells_, offset, {}, &CellEntry::offset);
  if (it == cells_.end()) return {cells_.back().row, cells_.back().column + 1};
  return {it->row, it->column};
}

void search_in_turns(const SearchTarget& target, RowRange range, SearchCollector& collector,
                     std::chrono::nanoseconds turn) {
  // The screen that was current when the search began, even if the program
  // switches screens between turns.
  std::optional<bool> alternate;
  std::optional<StableRowIndex> resume;
  do {
    // A mutex is not fair: without this the search would take the lock back
    // before a waiting batch of output got it.
    while (resume && target.output_waiting.load() > 0) std::this_thread::yield();
    std::lock_guard lock(target.terminal_mutex);
    term::Terminal& terminal = target.terminal;
    if (!alternate) alternate = terminal.is_alt_screen_active();
    term::Screen& screen = *alternate ? terminal.screen.alternate() : terminal.screen.primary();
    const auto turn_ends = std::chrono::steady_clock::now() + turn;
    resume = scan_logical_lines(
        screen, range, resume,
        [&](StableRowIndex first, StableRowIndex, std::span<surface::Line*> lines) {
          if (!collector.wants_more()) return ScanStep::Stop;
          collector.search_line(first, lines);
          return std::chrono::steady_clock::now() >= turn_ends ? ScanStep::Pause
                                                               : ScanStep::Continue;
        });
  } while (resume);
}

}  // namespace mux
