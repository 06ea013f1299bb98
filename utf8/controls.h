#pragma once

// Control characters: the C0 controls, DEL and the C1 controls, which act
// in a terminal or a program reading text instead of showing. Text that
// comes from somewhere else (a paste, a proposed file name) is made plain by
// taking them out, or by writing them out where they must still be seen.
//
//   const std::string pasted = utf8::remove_controls(text, U"\t\n\r");

#include <string>
#include <string_view>

namespace utf8 {

constexpr bool is_control(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

// Characters that show nothing yet change how the text around them reads:
// the zero-width space, joiners and direction marks (U+200B-U+200F) and the
// bidirectional embeddings, overrides and isolates (U+202A-U+202E,
// U+2066-U+2069). "report\u{202e}fdp.desktop" shows as "reportpotksed.pdf".
constexpr bool is_hidden_format(char32_t c) {
  return (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) ||
         (c >= 0x2066 && c <= 0x2069);
}

// `text` without its control characters other than those in `kept`, with
// each ill-formed part replaced by one U+FFFD, so that no stray byte can be
// read as a C1 control either.
std::string remove_controls(std::string_view text, std::u32string_view kept = {});

// `text` with each control character other than those in `kept` written out
// instead: a C0 control or DEL as \x1b, a C1 control as \u{9b}, and each
// byte of an ill-formed part as \xff; for a log that a terminal may show.
std::string escape_controls(std::string_view text, std::u32string_view kept = {});

// For a name that must read as what it is (a file saved from a pane): as
// remove_controls, and without hidden format characters either.
std::string remove_controls_and_hidden(std::string_view text);

// `text` with each hidden format character written out as \u{202e}, and
// each byte of an ill-formed part as \xff; the rest as it is. For texts
// shown outside a terminal that a pane may have written (a notification).
std::string escape_hidden(std::string_view text);

}  // namespace utf8
