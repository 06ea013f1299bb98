#pragma once

// The compact binary form in which lines travel between multiplexer peers:
// unsigned and signed LEB128 integers, raw bytes and floats, length-prefixed
// strings, option tags and variant indexes. Not self-describing: the reader
// must know the type it reads.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "errors/error.h"

namespace surface::payload {

class Writer {
 public:
  void byte(std::uint8_t v) { out_.push_back(v); }
  void boolean(bool v) { out_.push_back(v ? 1 : 0); }
  void uvar(std::uint64_t v);
  void svar(std::int64_t v);
  void f32(float v);
  // Ill-formed UTF-8 is written with U+FFFD in its place.
  void string(std::string_view v);
  void tag(bool present) { out_.push_back(present ? 1 : 0); }

  const std::vector<std::uint8_t>& bytes() const { return out_; }
  std::vector<std::uint8_t> take() && { return std::move(out_); }

 private:
  std::vector<std::uint8_t> out_;
};

class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> input) : input_(input) {}

  errors::Result<std::uint8_t> byte();
  errors::Result<bool> boolean();
  errors::Result<std::uint64_t> uvar64();
  errors::Result<std::uint32_t> uvar32();
  errors::Result<std::uint16_t> uvar16();
  errors::Result<std::int64_t> svar64();
  errors::Result<float> f32();
  errors::Result<std::string> string();
  // An option tag: false absent, true present.
  errors::Result<bool> tag();
  // A variant index below `variants`.
  errors::Result<std::uint32_t> variant(std::uint32_t variants);
  // A sequence count, and the number of elements worth reserving for it.
  errors::Result<std::uint64_t> count();
  static std::size_t reserve_for(std::uint64_t count, std::size_t element_size);

  std::size_t remaining() const { return input_.size() - pos_; }

 private:
  std::span<const std::uint8_t> input_;
  std::size_t pos_ = 0;
};

// "invalid value: integer `7`, expected <expectation>".
errors::Error invalid_value(std::uint64_t value, std::string_view expectation);

}  // namespace surface::payload
