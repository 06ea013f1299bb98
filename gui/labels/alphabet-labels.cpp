// Prefix expansion from the end of the alphabet.

#include "gui/labels/alphabet-labels.h"

#include "input-types/unicode-lowercase.h"
#include "utf8/decode.h"
#include "utf8/encode.h"

namespace gui::labels {
namespace {

// U+0130 is the one character whose lower-case form is two characters.
std::string lower_case_form(char32_t c) {
  if (c == U'\u0130') return "i\u0307";
  return utf8::encode(input_types::single_char_lowercase(c));
}

std::vector<std::string> letters_of(std::string_view alphabet, bool lowercase) {
  std::vector<std::string> letters;
  // Splits by character, not by byte, so a letter of several UTF-8 bytes still counts as one.
  for (char32_t c : utf8::decode_lossy(alphabet)) {
    letters.push_back(lowercase ? lower_case_form(c) : utf8::encode(c));
  }
  return letters;
}

}  // namespace

std::vector<std::string> compute_alphabet_labels(std::string_view alphabet, std::size_t count,
                                                 bool lowercase) {
  const std::vector<std::string> letters = letters_of(alphabet, lowercase);
  std::vector<std::string> primary = letters;
  std::vector<std::string> secondary;

  // With "abc" and 5, c is taken as a prefix, leaving a and b plus ca, cb and cc, and the loop
  // ends. It also ends when no single letters are left, so "ab" yields at most four labels.
  while (primary.size() + secondary.size() < count && !primary.empty()) {
    std::string prefix = std::move(primary.back());
    primary.pop_back();
    // Cannot wrap below zero: the loop condition keeps the sum under `count`, and the pop has just
    // lowered it.
    const std::size_t room = count - primary.size() - secondary.size();
    std::vector<std::string> expansion;
    for (const std::string& letter : letters) {
      if (expansion.size() == room) break;
      expansion.push_back(prefix + letter);
    }
    // Older expansions go behind the new one, since prefixes are taken from the back: ba, bb, bc
    // come before ca.
    expansion.insert(expansion.end(), std::make_move_iterator(secondary.begin()),
                     std::make_move_iterator(secondary.end()));
    secondary = std::move(expansion);
  }

  // Only true when the loop never ran, so `secondary` is empty here.
  if (primary.size() > count) primary.resize(count);
  primary.insert(primary.end(), std::make_move_iterator(secondary.begin()),
                 std::make_move_iterator(secondary.end()));
  return primary;
}

}  // namespace gui::labels
