#include "term/performer/cluster-bound.h"

#include <algorithm>

namespace term {

std::string_view bounded_cluster(std::string_view cluster) {
  // Most clusters are a code point or two; only long ones are walked.
  if (cluster.size() <= kMaxClusterCodePoints) return cluster;
  const std::size_t bytes = std::min(cluster.size(), kMaxClusterBytes + 1);
  std::size_t starts = 0;
  for (std::size_t i = 0; i < bytes; ++i) {
    const bool continuation = (static_cast<unsigned char>(cluster[i]) & 0xC0) == 0x80;
    if (continuation) continue;
    // A code point starts here: the cut falls before it when it is one too
    // many or when its bytes may not all fit.
    if (starts == kMaxClusterCodePoints || i == kMaxClusterBytes) return cluster.substr(0, i);
    ++starts;
  }
  if (bytes <= kMaxClusterBytes) return cluster;
  // Byte kMaxClusterBytes continues a code point: cut before that one.
  std::size_t cut = kMaxClusterBytes;
  while (cut > 0 && (static_cast<unsigned char>(cluster[cut]) & 0xC0) == 0x80) --cut;
  return cluster.substr(0, cut);
}

}  // namespace term
