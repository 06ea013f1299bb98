// The selection word test.

#include "gui/selection/word-char.h"

#include "config/state/config-state.h"

namespace gui::selection {
namespace {

// Scalar values of well-formed text: the bytes that do not continue one.
std::size_t scalar_count(std::string_view text) {
  std::size_t count = 0;
  for (unsigned char byte : text) count += (byte & 0xC0) != 0x80 ? 1 : 0;
  return count;
}

}  // namespace

bool is_selection_word_char(std::string_view cell_text, std::string_view boundary) {
  const std::size_t count = scalar_count(cell_text);
  if (count == 0) return false;
  if (count > 1) return true;
  return boundary.find(cell_text) == std::string_view::npos;
}

bool is_selection_word_char(std::string_view cell_text) {
  const std::size_t count = scalar_count(cell_text);
  if (count != 1) return count > 1;
  const auto config = config::state::current_config();
  return is_selection_word_char(cell_text, config->selection_word_boundary);
}

}  // namespace gui::selection
