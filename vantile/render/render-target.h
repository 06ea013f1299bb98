#pragma once

// Where a renderer writes its escape output: a byte sink that also knows the
// size of the terminal it stands for.

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>
#include <utility>

#include "vantile/error/io-error.h"
#include "vantile/error/toolkit-error.h"

namespace vantile {

struct CellSize {
  std::size_t columns = 0;
  std::size_t rows = 0;
  friend bool operator==(const CellSize&, const CellSize&) = default;
};

class RenderTarget {
 public:
  virtual ~RenderTarget() = default;
  virtual std::expected<void, IoError> write_bytes(std::string_view bytes) = 0;
  // Pushes buffered output to the terminal.
  virtual std::expected<void, IoError> flush() = 0;
  virtual ToolkitResult<CellSize> size_in_cells() = 0;
};

// A growable byte buffer standing for an 80 by 24 terminal; writes never fail.
class BufferRenderTarget final : public RenderTarget {
 public:
  static constexpr CellSize kSize{80, 24};

  std::expected<void, IoError> write_bytes(std::string_view bytes) override {
    buffer_ += bytes;
    return {};
  }
  std::expected<void, IoError> flush() override { return {}; }
  ToolkitResult<CellSize> size_in_cells() override { return kSize; }

  const std::string& bytes() const { return buffer_; }
  std::string take() { return std::exchange(buffer_, {}); }

 private:
  std::string buffer_;
};

}  // namespace vantile
