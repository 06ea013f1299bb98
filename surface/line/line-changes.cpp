// The change list that repaints a line.

#include "surface/line/line.h"

namespace surface {

// Text gathers in `run` until the attributes differ from the pen, so a line that matches `start`
// throughout needs no attribute change.
std::vector<Change> Line::changes(const cell::CellAttributes& start) const {
  std::vector<Change> out;
  cell::CellAttributes pen = start;
  std::string run;
  for (const CellRef& c : visible_cells()) {
    if (!(c.attrs() == pen)) {
      if (!run.empty()) out.emplace_back(Change::Text{std::exchange(run, {})});
      pen = c.attrs();
      out.emplace_back(Change::AllAttributes{pen});
    }
    run += c.str();
  }
  if (run.empty()) return out;

  cell::CellAttributes background_only;
  background_only.set_background(pen.background());
  // Trailing spaces can become a clear only if the pen carries nothing but a background; with any
  // other attribute they stay as text.
  if (pen == background_only) {
    const std::size_t kept = run.find_last_not_of(' ');
    const std::size_t rest = kept == std::string::npos ? 0 : kept + 1;
    if (rest < run.size()) {
      run.resize(rest);
      if (!run.empty()) {
        out.emplace_back(Change::Text{std::move(run)});
      } else if (out.size() == 1 && out.front().get<Change::AllAttributes>()) {
        // The line was all blanks, so the lone attribute change has no text to style, and the
        // clear below carries its own background.
        out.clear();
      }
      if (!pen.background().is_default()) {
        out.emplace_back(Change::ClearToEndOfLine{pen.background()});
      }
      return out;
    }
  }
  out.emplace_back(Change::Text{std::move(run)});
  return out;
}

}  // namespace surface
