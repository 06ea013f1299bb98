#pragma once

// The one-line descriptions of the reference (docs/configuration.md): one
// for each option of the configuration and one for each key action.

#include <span>
#include <string_view>
#include <vector>

namespace config::reference {

struct Summary {
  std::string_view name;
  std::string_view line;
};

std::span<const Summary> option_summaries();
std::span<const Summary> action_summaries();

// The names of `names` that have no summary, and the summaries that name
// nothing of `names`: a reference that leaves something out or describes
// what is gone.
std::vector<std::string_view> names_without_summary(std::span<const std::string_view> names,
                                                    std::span<const Summary> summaries);
std::vector<std::string_view> summaries_without_name(std::span<const std::string_view> names,
                                                     std::span<const Summary> summaries);

}  // namespace config::reference
