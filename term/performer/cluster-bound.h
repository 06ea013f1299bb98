#pragma once

// The bound on one grapheme cluster of output. Joiners and combining marks
// can hold a cluster open for as long as the program likes, and every cell
// that copies the cluster (REP, scrolling, the scrollback) keeps its own
// copy; code points beyond the bound are dropped, as other terminals do.

#include <cstddef>
#include <string_view>

namespace term {

inline constexpr std::size_t kMaxClusterCodePoints = 32;
inline constexpr std::size_t kMaxClusterBytes = 256;

// The longest start of `cluster` (UTF-8) that ends at a code point boundary
// and holds at most kMaxClusterCodePoints code points in kMaxClusterBytes.
std::string_view bounded_cluster(std::string_view cluster);

}  // namespace term
