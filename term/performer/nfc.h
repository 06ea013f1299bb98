#pragma once

// Unicode Normalization Form C for printed text, when the configuration
// asks for it.

#include <optional>
#include <string>
#include <string_view>

namespace term {

// NFC form of the text, or nothing when it is already NFC (or cannot be
// normalised, in which case it is printed as it came).
std::optional<std::string> nfc_if_changed(std::string_view text);

}  // namespace term
