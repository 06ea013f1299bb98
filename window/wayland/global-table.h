#pragma once

// The compositor globals the Wayland back end binds, in the order it binds
// them, with the versions it can speak and whether it can do without them;
// and the choice of version for one of them from what the registry offered.
// Pure data and rules: the binding itself is wayland-connection.cpp's.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "errors/error.h"

namespace window::wayland {

struct GlobalSpec {
  std::string_view interface;
  std::uint32_t min_version = 1;
  std::uint32_t max_version = 1;
  // Missing or unusable: the connection is not made.
  bool required = false;
  // Bound once per advertised global (outputs, seats) instead of once.
  bool every = false;
};

// One entry of the registry.
struct OfferedGlobal {
  std::uint32_t name = 0;
  std::string interface;
  std::uint32_t version = 0;
};

// The table in bind order; the output manager of wlroots is in it (and
// required) only when `enable_zwlr_output_manager` is set.
std::vector<GlobalSpec> global_table(bool enable_zwlr_output_manager);

// The version to bind: the highest the compositor offers within the entry's
// range. None for an optional global that is missing or too old; for a
// required one the error names the interface and what was wrong.
errors::Result<std::optional<std::uint32_t>> choose_version(
    const GlobalSpec& spec, const std::vector<OfferedGlobal>& offered);

// Every required global of the table that the offer cannot satisfy, as one
// error naming each ("the compositor offers no wl_subcompositor"); nothing
// when all are there.
errors::Result<void> check_required(const std::vector<GlobalSpec>& table,
                                    const std::vector<OfferedGlobal>& offered);

}  // namespace window::wayland
