#include "codec/payload/payload-writer.h"

#include <algorithm>

namespace codec {

PayloadWriter::PayloadWriter(PayloadSink& sink, std::size_t piece_size)
    : sink_(&sink), piece_size_(piece_size) {
  // A piece and the largest value a codec asks room for after it.
  buffer_.resize(piece_size + 256);
}

void PayloadWriter::grow(std::size_t most) {
  buffer_.resize(std::max({buffer_.size() * 2, length_ + most, std::size_t{256}}));
}

void PayloadWriter::drain() {
  if (!sink_error_) {
    if (auto taken = sink_->take(bytes()); !taken) sink_error_ = std::move(taken.error());
  }
  length_ = 0;
}

PayloadResult<void> PayloadWriter::finish() {
  if (sink_ == nullptr) return {};
  if (length_ != 0) drain();
  if (sink_error_) return payload_fail(*sink_error_);
  return {};
}

}  // namespace codec
