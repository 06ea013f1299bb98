/*
 * Grows the writer's buffer geometrically, so many small appends rarely reallocate.
 */
#include "codec/payload/payload-writer.h"

#include <algorithm>

namespace codec {

void PayloadWriter::grow(std::size_t most) {
  buffer_.resize(std::max({buffer_.size() * 2, length_ + most, std::size_t{256}}));
}

}  // namespace codec
