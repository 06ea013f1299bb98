#pragma once

// The character sets designated for G0 and G1 and which of the two is
// shifted in (SO selects G1, SI G0). DECSC keeps the designations; a
// restore shifts G0 back in.

#include "term/screen/saved-cursor.h"

namespace term {

struct CharacterSets {
  CharSet g0 = CharSet::Ascii;
  CharSet g1 = CharSet::Ascii;
  bool shift_out = false;

  // The set printed characters are translated with.
  CharSet in_force() const { return shift_out ? g1 : g0; }

  friend bool operator==(const CharacterSets&, const CharacterSets&) = default;
};

}  // namespace term
