/*
 * Models one OSC 1337 command as a value: a class wraps a std::variant whose alternatives are
 * small structs, one for each kind of command. A static parse turns the parameter list into such a
 * value or an error, and write_to gives the byte form back. Image dimensions and Unicode version
 * operations use the same wrapper pattern and sit inside the larger command. Equality is defaulted
 * all the way down, so two commands are equal when they hold the same alternative with equal
 * fields.
 */
#pragma once

// The proprietary commands of OSC 1337: marks, user variables, the Unicode
// version, clipboard copies, cell sizes and inline files and images.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "escape-parser/escape-parser-error.h"
#include "escape-parser/csi/boxed.h"

namespace escape_parser::osc {

class ITermImageDimension {
 public:
  // Must stay the first alternative of Variant, since a default-constructed dimension takes the
  // first one.
  struct Automatic {
    bool operator==(const Automatic&) const = default;
  };
  struct Cells {
    std::int64_t value = 0;
    bool operator==(const Cells&) const = default;
  };
  struct Pixels {
    std::int64_t value = 0;
    bool operator==(const Pixels&) const = default;
  };
  struct Percent {
    std::int64_t value = 0;
    bool operator==(const Percent&) const = default;
  };

  using Variant = std::variant<Automatic, Cells, Pixels, Percent>;

  // Deliberately not explicit, so that parse() can return Pixels{10} directly as an expected
  // dimension. The class's own type is excluded, which leaves copies and moves to the implicit
  // constructors.
  template <class T>
  requires std::is_constructible_v<Variant, T&&> &&
      (!std::is_same_v<std::remove_cvref_t<T>, ITermImageDimension>)ITermImageDimension(T&& v)
      : value(std::forward<T>(v)) {}  // NOLINT: each variant is one
  // Yields Automatic; this is what a file gets when its width or height key is absent.
  ITermImageDimension() = default;

  // "auto", "10px", "50%" or a number of cells.
  static std::expected<ITermImageDimension, EscapeParserError> parse(std::string_view text);
  std::string to_string() const;
  std::string debug_string() const;

  bool is_automatic() const { return std::holds_alternative<Automatic>(value); }
  bool operator==(const ITermImageDimension&) const = default;

  Variant value;
};

// The decoded form of one File command. The initial values match what the parser assumes for
// absent keys: keep the aspect ratio, do not show inline, and let the cursor move.
struct ITermFileData {
  // Plain text, already decoded from base64. It is nullopt both when the key was absent and when
  // its value could not be decoded.
  std::optional<std::string> name;
  // Decoding does not compare this with data.size(), so the two may differ.
  std::optional<std::size_t> size;  // announced by the sender
  ITermImageDimension width;
  ITermImageDimension height;
  bool preserve_aspect_ratio = true;
  bool inline_ = false;  // show the file in the terminal instead of saving it
  bool do_not_move_cursor = false;
  // The raw bytes after base64 decoding, not the encoded text.
  std::vector<std::uint8_t> data;

  // "File=inline=1:<base64 data>".
  void write_to(std::string& out) const;
  std::string to_string() const;
  // The data shows as its length.
  std::string debug_string() const;

  bool operator==(const ITermFileData&) const = default;
};

// The argument of the UnicodeVersion command. Unlike ITermImageDimension it has no default
// constructor, so it has to be built from one of its alternatives.
class UnicodeVersionOp {
 public:
  struct Set {
    std::uint8_t value = 0;
    bool operator==(const Set&) const = default;
  };
  struct Push {
    // The optional label after the word: nullopt for "push", but an empty string for "push " with
    // a trailing space.
    std::optional<std::string> value;
    bool operator==(const Push&) const = default;
  };
  struct Pop {
    std::optional<std::string> value;
    bool operator==(const Pop&) const = default;
  };

  using Variant = std::variant<Set, Push, Pop>;

  template <class T>
  requires std::is_constructible_v<Variant, T&&> &&
      (!std::is_same_v<std::remove_cvref_t<T>, UnicodeVersionOp>)UnicodeVersionOp(T&& v)
      : value(std::forward<T>(v)) {}  // NOLINT: each variant is one

  std::string debug_string() const;
  bool operator==(const UnicodeVersionOp&) const = default;

  Variant value;
};

// To add a command, declare its struct, list it in Variant and handle it in parse() and in the
// functions that write or print the value. There is no default constructor, so a command always
// starts from a chosen alternative.
class ITermProprietary {
 public:
  struct SetMark {
    bool operator==(const SetMark&) const = default;
  };
  struct StealFocus {
    bool operator==(const StealFocus&) const = default;
  };
  struct ClearScrollback {
    bool operator==(const ClearScrollback&) const = default;
  };
  struct CurrentDir {
    std::string value;
    bool operator==(const CurrentDir&) const = default;
  };
  struct SetProfile {
    std::string value;
    bool operator==(const SetProfile&) const = default;
  };
  // Holds its text as received after the '=', without base64 decoding, in contrast to Copy.
  struct CopyToClipboard {
    std::string value;
    bool operator==(const CopyToClipboard&) const = default;
  };
  struct EndCopy {
    bool operator==(const EndCopy&) const = default;
  };
  // Decoded only from the exact words "yes" and "no"; other values are refused.
  struct HighlightCursorLine {
    bool value = false;
    bool operator==(const HighlightCursorLine&) const = default;
  };
  // Shares the keyword ReportCellSize with the struct below: the bare keyword is the request, and
  // the keyword with numbers is the report.
  struct RequestCellSize {
    bool operator==(const RequestCellSize&) const = default;
  };
  // Never NaN when decoded.
  struct ReportCellSize {
    // Height comes before width, as in the command's parameters; swapping the two fields would
    // break the positional initialisation in the parser.
    float height_pixels = 0;
    float width_pixels = 0;
    // Set only when the report has a fourth parameter.
    std::optional<float> scale;
    bool operator==(const ReportCellSize&) const = default;
  };
  // The value is decoded text, not the base64 that was received.
  struct Copy {
    std::string value;
    bool operator==(const Copy&) const = default;
  };
  // Has a byte form but is never decoded.
  struct ReportVariable {
    std::string value;
    bool operator==(const ReportVariable&) const = default;
  };
  struct SetUserVar {
    // Sent as plain text and may be empty; only the value is base64 in the command.
    std::string name;
    std::string value;
    bool operator==(const SetUserVar&) const = default;
  };
  struct SetBadgeFormat {
    std::string value;
    bool operator==(const SetBadgeFormat&) const = default;
  };
  struct File {
    Boxed<ITermFileData> value;
    bool operator==(const File&) const = default;
  };
  struct UnicodeVersion {
    UnicodeVersionOp value;
    bool operator==(const UnicodeVersion&) const = default;
  };

  using Variant =
      std::variant<SetMark, StealFocus, ClearScrollback, CurrentDir, SetProfile, CopyToClipboard,
                   EndCopy, HighlightCursorLine, RequestCellSize, ReportCellSize, Copy,
                   ReportVariable, SetUserVar, SetBadgeFormat, File, UnicodeVersion>;

  template <class T>
  requires std::is_constructible_v<Variant, T&&> &&
      (!std::is_same_v<std::remove_cvref_t<T>, ITermProprietary>)ITermProprietary(T&& v)
      : value(std::forward<T>(v)) {}  // NOLINT: each variant is one

  // The whole OSC parameter list, params[0] being "1337".
  static std::expected<ITermProprietary, EscapeParserError> parse(
      std::span<const std::string_view> params);

  // The OSC body, beginning with "1337;".
  void write_to(std::string& out) const;
  std::string to_string() const;
  // Clipboard text, user-variable values and file data show as their length.
  std::string debug_string() const;

  // Gives nullptr when another alternative is held. The pointer refers into this object, so it
  // must not outlive it or be used after value is assigned a different alternative.
  template <class T>
  const T* get() const {
    return std::get_if<T>(&value);
  }
  bool operator==(const ITermProprietary&) const = default;

  Variant value;
};

}  // namespace escape_parser::osc
