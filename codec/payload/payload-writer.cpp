#include "codec/payload/payload-writer.h"

namespace codec {

PayloadWriter::PayloadWriter(PayloadSink& sink, std::size_t piece_size)
    : sink_(&sink), piece_size_(piece_size) {
  bytes_.reserve(piece_size);
}

void PayloadWriter::drain() {
  if (!sink_error_) {
    if (auto taken = sink_->take(bytes_); !taken) sink_error_ = std::move(taken.error());
  }
  bytes_.clear();
}

PayloadResult<void> PayloadWriter::finish() {
  if (sink_ == nullptr) return {};
  if (!bytes_.empty()) drain();
  if (sink_error_) return payload_fail(*sink_error_);
  return {};
}

}  // namespace codec
