#pragma once

// The columns of the word around a double click.

#include <cstddef>

namespace surface {

struct WordSpan {
  enum class Kind : unsigned char { InRow, WrapsToNextRow };

  Kind kind = Kind::InRow;
  std::size_t start = 0;
  std::size_t end = 0;  // exclusive

  friend bool operator==(const WordSpan&, const WordSpan&) = default;
};

}  // namespace surface
