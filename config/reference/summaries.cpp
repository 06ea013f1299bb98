/*
 * Compares a list of names with a summary table, once in each direction, and returns what one side
 * has and the other lacks. Matching is by exact text, results keep the order of the list being
 * walked, and two empty results mean that both sides cover the same names. The returned views
 * still point at the callers' characters, so those must outlive the result.
 */
#include "config/reference/summaries.h"

#include <algorithm>

namespace config::reference {

// Walks the names and searches all summaries for each. With an empty table every name comes back;
// with no names the result is empty.
std::vector<std::string_view> names_without_summary(std::span<const std::string_view> names,
                                                    std::span<const Summary> summaries) {
  std::vector<std::string_view> out;
  for (std::string_view name : names) {
    const bool found = std::any_of(summaries.begin(), summaries.end(),
                                   [&](const Summary& s) { return s.name == name; });
    if (!found) out.push_back(name);
  }
  return out;
}

// The opposite direction: walks the summaries and keeps the names not found in the list, which is
// how an entry left behind by a renamed or removed option shows up.
std::vector<std::string_view> summaries_without_name(std::span<const std::string_view> names,
                                                     std::span<const Summary> summaries) {
  std::vector<std::string_view> out;
  for (const Summary& summary : summaries) {
    if (std::find(names.begin(), names.end(), summary.name) == names.end()) {
      out.push_back(summary.name);
    }
  }
  return out;
}

}  // namespace config::reference
