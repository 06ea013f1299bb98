#pragma once

// Labels for the choices of the picking overlays (quick select, pane
// selection, launchers): as many single letters of the alphabet as the
// count allows, two-letter labels for the rest, and no label a prefix of
// another. Letters from the end of the alphabet turn into prefixes first, so
// the first letters stay one key press away.
//
//   compute_alphabet_labels("abc", 5, false)  // a, b, ca, cb, cc

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace gui::labels {

// At most `count` labels; fewer when the alphabet cannot form that many
// (alphabet length squared at most). With `lowercase` each letter is its
// lower-case form, which may be more than one character.
std::vector<std::string> compute_alphabet_labels(std::string_view alphabet, std::size_t count,
                                                 bool lowercase);

}  // namespace gui::labels
