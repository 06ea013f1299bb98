/*
 * Turns the body of an APC string into a typed KittyImage, or into nothing when the command is
 * malformed. parse_apc splits the body into control data and payload, indexes the control data in
 * a Keys, and lets the one-letter action pick the helpers that fill the variant. The helpers share
 * that Keys but give some letters different meanings, so a key can only be read in the light of
 * its action. A number that does not parse counts as absent, whereas a bad flag, format, medium or
 * name fails the whole command.
 */
#include <limits>
#include <utility>
#include <vector>

#include "escape-parser/base64/base64.h"
#include "escape-parser/kitty/kitty-image.h"
#include "utf8/validate.h"

namespace escape_parser {
namespace {

// The control data as key/value pairs in order; a repeated key keeps its
// last value.
class Keys {
 public:
  // Splits at commas, then each item at its first '=': "a=t,i=5" gives (a, t) and (i, 5), and
  // "k=a=b" gives k the value "a=b". An item without '=' fails the parse, so empty control data
  // fails too.
  static std::optional<Keys> parse(std::string_view control) {
    Keys keys;
    std::size_t start = 0;
    while (true) {
      const std::size_t comma = control.find(',', start);
      const std::string_view item =
          control.substr(start, comma == std::string_view::npos ? std::string_view::npos
                                                                : comma - start);
      const std::size_t eq = item.find('=');
      if (eq == std::string_view::npos) return std::nullopt;
      keys.items_.emplace_back(item.substr(0, eq), item.substr(eq + 1));
      if (comma == std::string_view::npos) break;
      // After a trailing comma this equals the size, which find and substr accept; the next item
      // is then empty and fails for want of '='.
      start = comma + 1;
    }
    return keys;
  }

  std::optional<std::string_view> get(std::string_view key) const {
    // Searching from the back meets the latest duplicate first, so "i=1,i=2" yields 2.
    for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
      if (it->first == key) return it->second;
    }
    return std::nullopt;
  }

 private:
  // Views into the text given to parse, which must outlive this object.
  std::vector<std::pair<std::string_view, std::string_view>> items_;
};

// Plain decimal: an optional sign ("-" only where allowed), at least one
// digit, nothing else, within the type's range.
template <class T>
std::optional<T> parse_number(std::string_view text) {
  bool negative = false;
  // For an unsigned type a '-' stays in the text and fails the digit test below.
  if (!text.empty() && (text[0] == '+' || (std::is_signed_v<T> && text[0] == '-'))) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  // Rejects both an empty value and a lone sign.
  if (text.empty()) return std::nullopt;
  std::uint64_t magnitude = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    magnitude = magnitude * 10 + static_cast<std::uint64_t>(c - '0');
    // Testing after each digit keeps the next multiplication within 64 bits however long the text
    // is, and makes the signed conversion below lossless.
    if (magnitude > std::uint64_t{1} << 33) return std::nullopt;  // far beyond 32 bits
  }
  const std::int64_t value =
      negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
  // The loop's bound is looser than the type: 4294967296 gets through it and is refused here for
  // uint32_t. Negating in 64 bits lets -2147483648 pass for int32_t.
  if (value < std::numeric_limits<T>::min() || value > std::numeric_limits<T>::max()) {
    return std::nullopt;
  }
  return static_cast<T>(value);
}

// Absent when the key is missing or its value does not parse.
template <class T = std::uint32_t>
std::optional<T> optional_number(const Keys& keys, std::string_view key) {
  auto value = keys.get(key);
  return value ? parse_number<T>(*value) : std::nullopt;
}

// Like optional_number, with 0 also meaning absent (1-based frame numbers,
// durations).
std::optional<std::uint32_t> optional_nonzero(const Keys& keys, std::string_view key) {
  auto value = optional_number(keys, key);
  // An empty optional never equals 0u, so an absent value passes through unchanged.
  return value == 0u ? std::nullopt : value;
}

// The outer optional is empty when the command must fail.
using Flag = std::optional<bool>;

// Compares text, not numbers: a missing key is false, but "01" or an empty value fails.
Flag parse_flag(const Keys& keys, std::string_view key) {
  auto value = keys.get(key);
  if (!value) return false;
  if (*value == "0") return false;
  if (*value == "1") return true;
  return std::nullopt;
}

std::optional<KittyImageVerbosity> parse_verbosity(const Keys& keys) {
  auto value = keys.get("q");
  if (!value || *value == "0") return KittyImageVerbosity::Verbose;
  if (*value == "1") return KittyImageVerbosity::OnlyErrors;
  if (*value == "2") return KittyImageVerbosity::Quiet;
  return std::nullopt;
}

std::optional<KittyFrameCompositionMode> parse_composition(const Keys& keys,
                                                           std::string_view key) {
  // Read as a number, unlike the flags: "+1" and "01" both mean Overwrite. Text that does not
  // parse falls back to AlphaBlending, while a valid number such as 2 fails the command.
  const auto mode = optional_number<std::int32_t>(keys, key);
  if (!mode || *mode == 0) return KittyFrameCompositionMode::AlphaBlending;
  if (*mode == 1) return KittyFrameCompositionMode::Overwrite;
  return std::nullopt;
}

std::optional<std::string> decode_name(std::string_view payload) {
  auto decoded = base64_decode(payload);
  if (!decoded) return std::nullopt;
  std::string name(decoded->begin(), decoded->end());
  if (!utf8::is_valid(name)) return std::nullopt;
  return name;
}

// The medium decides what the payload is: image data for 'd', a Base64-encoded path or object name
// for 'f', 't' and 's'.
std::optional<KittyImageTransmit> parse_transmit(const Keys& keys, std::string_view payload) {
  KittyImageTransmit t;
  if (auto f = keys.get("f")) {
    if (*f == "24") {
      t.format = KittyImageFormat::Rgb;
    } else if (*f == "32") {
      t.format = KittyImageFormat::Rgba;
    } else if (*f == "100") {
      t.format = KittyImageFormat::Png;
    } else {
      return std::nullopt;
    }
  }

  const std::string_view medium = keys.get("t").value_or("d");
  // "t=" gives an empty view, so the length must be checked before medium[0] is read.
  if (medium.size() != 1) return std::nullopt;
  switch (medium[0]) {
    case 'd':
      // Only the UTF-8 form is checked here. Invalid Base64 in direct data still parses and comes
      // to light when load_data decodes it.
      if (!utf8::is_valid(payload)) return std::nullopt;
      t.data.value = KittyImageData::Direct{std::string(payload)};
      break;
    case 'f':
    case 't':
    case 's': {
      auto name = decode_name(payload);
      if (!name) return std::nullopt;
      // A malformed offset or size does not fail the command: read_range then starts at 0, or
      // reads from the offset to the end.
      const auto offset = optional_number(keys, "O");
      const auto size = optional_number(keys, "S");
      if (medium[0] == 'f') {
        t.data.value = KittyImageData::File{std::move(*name), offset, size};
      } else if (medium[0] == 't') {
        t.data.value = KittyImageData::TemporaryFile{std::move(*name), offset, size};
      } else {
        t.data.value = KittyImageData::SharedMem{std::move(*name), offset, size};
      }
      break;
    }
    default:
      return std::nullopt;
  }

  if (auto o = keys.get("o")) {
    if (*o != "z") return std::nullopt;
    t.compression = KittyImageCompression::Deflate;
  }
  t.width = optional_number(keys, "s");
  t.height = optional_number(keys, "v");
  t.image_id = optional_number(keys, "i");
  t.image_number = optional_number(keys, "I");
  const Flag more = parse_flag(keys, "m");
  if (!more) return std::nullopt;
  t.more_data_follows = *more;
  return t;
}

// Here X and Y are pixel offsets and C is a flag. In parse_frame X is the composition mode and Y
// the background, and in parse_compose X and Y are source coordinates and C is the mode.
std::optional<KittyImagePlacement> parse_placement(const Keys& keys) {
  KittyImagePlacement p;
  p.x = optional_number(keys, "x");
  p.y = optional_number(keys, "y");
  p.w = optional_number(keys, "w");
  p.h = optional_number(keys, "h");
  p.x_offset = optional_number(keys, "X");
  p.y_offset = optional_number(keys, "Y");
  p.columns = optional_number(keys, "c");
  p.rows = optional_number(keys, "r");
  const Flag stay = parse_flag(keys, "C");
  if (!stay) return std::nullopt;
  p.do_not_move_cursor = *stay;
  p.placement_id = optional_number(keys, "p");
  p.z_index = optional_number<std::int32_t>(keys, "z");
  return p;
}

std::optional<KittyImageDelete> parse_delete(const Keys& keys) {
  const std::string_view letter = keys.get("d").value_or("a");
  if (letter.size() != 1) return std::nullopt;
  const char c = letter[0];
  const bool free_data = c >= 'A' && c <= 'Z';
  // Parsed up front for the cases that need them; a missing one matters only where a case tests
  // it.
  const auto x = optional_number(keys, "x");
  const auto y = optional_number(keys, "y");
  const auto z = optional_number<std::int32_t>(keys, "z");
  using D = KittyImageDelete;
  // Folds the letter to lower case once its case is recorded: "d=Z,z=-1" becomes DeleteZ{-1,
  // true}.
  switch (free_data ? static_cast<char>(c - 'A' + 'a') : c) {
    case 'a': return D{D::All{free_data}};
    case 'i': {
      // The image id is required, but without a placement id the target simply carries none.
      const auto id = optional_number(keys, "i");
      if (!id) return std::nullopt;
      return D{D::ByImageId{*id, optional_number(keys, "p"), free_data}};
    }
    case 'n': {
      const auto number = optional_number(keys, "I");
      if (!number) return std::nullopt;
      return D{D::ByImageNumber{*number, optional_number(keys, "p"), free_data}};
    }
    case 'c': return D{D::AtCursorPosition{free_data}};
    case 'f': return D{D::AnimationFrames{free_data}};
    case 'p':
      if (!x || !y) return std::nullopt;
      return D{D::DeleteAt{*x, *y, free_data}};
    case 'q':
      if (!x || !y || !z) return std::nullopt;
      return D{D::DeleteAtZ{*x, *y, *z, free_data}};
    case 'x':
      if (!x) return std::nullopt;
      return D{D::DeleteColumn{*x, free_data}};
    case 'y':
      if (!y) return std::nullopt;
      return D{D::DeleteRow{*y, free_data}};
    case 'z':
      if (!z) return std::nullopt;
      return D{D::DeleteZ{*z, free_data}};
    default:
      return std::nullopt;
  }
}

std::optional<KittyImageFrame> parse_frame(const Keys& keys) {
  KittyImageFrame f;
  f.x = optional_number(keys, "x");
  f.y = optional_number(keys, "y");
  // c and r are frame numbers here, not the columns and rows of parse_placement, and 0 counts as
  // absent.
  f.base_frame = optional_nonzero(keys, "c");
  f.frame_number = optional_nonzero(keys, "r");
  f.duration_ms = optional_nonzero(keys, "Z");
  const auto mode = parse_composition(keys, "X");
  if (!mode) return std::nullopt;
  f.composition_mode = *mode;
  // One decimal number holds all four channels: 4278190335 is 0xFF0000FF, opaque red.
  f.background_pixel = optional_number(keys, "Y");
  return f;
}

std::optional<KittyImageFrameCompose> parse_compose(const Keys& keys) {
  KittyImageFrameCompose f;
  // This action has no transmit part, so the image id and number are read here.
  f.image_id = optional_number(keys, "i");
  f.image_number = optional_number(keys, "I");
  f.target_frame = optional_nonzero(keys, "c");
  f.source_frame = optional_nonzero(keys, "r");
  f.x = optional_number(keys, "x");
  f.y = optional_number(keys, "y");
  f.w = optional_number(keys, "w");
  f.h = optional_number(keys, "h");
  f.src_x = optional_number(keys, "X");
  f.src_y = optional_number(keys, "Y");
  const auto mode = parse_composition(keys, "C");
  if (!mode) return std::nullopt;
  f.composition_mode = *mode;
  return f;
}

}  // namespace

// For example, "Gi=1,q=2;AAAA" has no action and so becomes TransmitData with image id 1, direct
// data "AAAA" and verbosity Quiet.
std::optional<KittyImage> KittyImage::parse_apc(std::string_view body) {
  if (body.empty() || body[0] != 'G') return std::nullopt;
  body.remove_prefix(1);
  const std::size_t semicolon = body.find(';');
  // Without a semicolon the count is npos, so the whole body is control data. Later semicolons
  // stay in the payload.
  const std::string_view control = body.substr(0, semicolon);
  const std::string_view payload =
      semicolon == std::string_view::npos ? std::string_view() : body.substr(semicolon + 1);
  if (!utf8::is_valid(control)) return std::nullopt;

  const auto keys = Keys::parse(control);
  if (!keys) return std::nullopt;
  const std::string_view action = keys->get("a").value_or("t");
  if (action.size() != 1) return std::nullopt;
  // Parsed before the action is examined, so a bad q also fails a query, which does not keep the
  // verbosity.
  const auto verbosity = parse_verbosity(*keys);
  if (!verbosity) return std::nullopt;

  switch (action[0]) {
    case 't': {
      auto transmit = parse_transmit(*keys, payload);
      if (!transmit) return std::nullopt;
      return KittyImage{TransmitData{std::move(*transmit), *verbosity}};
    }
    case 'T': {
      auto transmit = parse_transmit(*keys, payload);
      if (!transmit) return std::nullopt;
      auto placement = parse_placement(*keys);
      if (!placement) return std::nullopt;
      return KittyImage{TransmitDataAndDisplay{std::move(*transmit), *placement, *verbosity}};
    }
    case 'q': {
      auto transmit = parse_transmit(*keys, payload);
      if (!transmit) return std::nullopt;
      return KittyImage{Query{std::move(*transmit)}};
    }
    case 'f': {
      auto transmit = parse_transmit(*keys, payload);
      if (!transmit) return std::nullopt;
      auto frame = parse_frame(*keys);
      if (!frame) return std::nullopt;
      return KittyImage{TransmitFrame{std::move(*transmit), *frame, *verbosity}};
    }
    // The payload is ignored here and for 'c' and 'd', so having one does not fail the command.
    case 'p': {
      auto placement = parse_placement(*keys);
      if (!placement) return std::nullopt;
      return KittyImage{Display{optional_number(*keys, "i"), optional_number(*keys, "I"),
                                *placement, *verbosity}};
    }
    case 'c': {
      auto frame = parse_compose(*keys);
      if (!frame) return std::nullopt;
      return KittyImage{ComposeFrame{*frame, *verbosity}};
    }
    case 'd': {
      auto what = parse_delete(*keys);
      if (!what) return std::nullopt;
      return KittyImage{Delete{std::move(*what), *verbosity}};
    }
    default:
      return std::nullopt;
  }
}

}  // namespace escape_parser
