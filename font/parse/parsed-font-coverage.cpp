// What a parsed font covers, computed once on demand, and the filter that
// keeps only the fallback candidates that add coverage.

#include <chrono>

#include "font/log-targets.h"
#include "font/parse/parsed-font.h"
#include "font/raster/face.h"
#include "font/raster/library.h"
#include "logging/log.h"

namespace font {

errors::Result<RangeSet> ParsedFont::coverage_intersection(const RangeSet& wanted) const {
  // The lock is held while the coverage is computed, so that a second caller
  // waits for the first computation instead of repeating it.
  return computed_coverage_.with([&](RangeSet& coverage) -> errors::Result<RangeSet> {
    if (coverage.is_empty()) {
      const auto start = std::chrono::steady_clock::now();
      auto library = raster::Library::create();
      if (!library) return std::unexpected(std::move(library).error());
      auto face = library->face_from_locator(handle);
      if (!face) return std::unexpected(std::move(face).error());
      coverage = face->compute_coverage();
      const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
      logging::debug(kParserLogTarget, "{} codepoint coverage computed in {:.6f}s",
                     names.full_name, elapsed.count());
    }
    return coverage.intersection(wanted);
  });
}

void retain_fallback_candidates(std::vector<ParsedFont>& candidates, RangeSet wanted) {
  std::vector<ParsedFont> kept;
  for (ParsedFont& candidate : candidates) {
    auto covered = candidate.coverage_intersection(wanted);
    if (!covered || covered->is_empty()) continue;
    wanted = wanted.difference(*covered);
    kept.push_back(std::move(candidate));
  }
  candidates = std::move(kept);
}

}  // namespace font
