#pragma once

// Nanoseconds as the statistics report shows them: "1.5s", "2.25ms",
// "750µs", "0ns" (whole units, then the fraction with trailing zeros cut).

#include <cstdint>
#include <string>

namespace gui::stats {

std::string duration_text(std::uint64_t nanoseconds);

}  // namespace gui::stats
