/*
 * Models one terminal mode command or query as a comparable value. A raw mode number becomes a
 * DecPrivateMode or a TerminalMode, which holds either a known code or the bare number, so that
 * unknown modes are kept rather than lost. Mode then pairs that with the action asked for, or
 * holds an xterm key modifier setting or its query. Reading goes the other way: get picks the
 * action, and its payload gives the number.
 */
#pragma once

// Setting, resetting, saving and querying terminal modes.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

namespace escape_parser::csi {

// Each value is its DEC private mode number; these are the only known ones.
enum class DecPrivateModeCode : std::uint16_t {
  ApplicationCursorKeys = 1,
  DecAnsiMode = 2,
  Select132Columns = 3,
  SmoothScroll = 4,
  ReverseVideo = 5,
  OriginMode = 6,
  AutoWrap = 7,
  AutoRepeat = 8,
  StartBlinkingCursor = 12,
  ShowCursor = 25,
  ReverseWraparound = 45,
  EnableAlternateScreen = 47,
  LeftRightMarginMode = 69,
  SixelDisplayMode = 80,
  MouseTracking = 1000,
  HighlightMouseTracking = 1001,
  ButtonEventMouse = 1002,
  AnyEventMouse = 1003,
  FocusTracking = 1004,
  Utf8Mouse = 1005,
  SGRMouse = 1006,
  SGRPixelsMouse = 1016,
  XTermMetaSendsEscape = 1036,
  XTermAltSendsEscape = 1039,
  OptEnableAlternateScreen = 1047,
  SaveCursor = 1048,
  ClearAndEnableAlternateScreen = 1049,
  UsePrivateColorRegistersForEachGraphic = 1070,
  BracketedPaste = 2004,
  SynchronizedOutput = 2026,
  GraphemeClustering = 2027,
  MinTTYApplicationEscapeKeyMode = 7727,
  SixelScrollsRight = 8452,
  Win32InputMode = 9001,
};

// Each value is its ANSI mode number.
enum class TerminalModeCode : std::uint16_t {
  // Numbers overlap with the DEC private ones but mean other modes: 4 is Insert here and
  // SmoothScroll there. The '?' in the sequence decides which enum applies, so a number must not
  // be moved between the two.
  KeyboardAction = 2,
  Insert = 4,
  BiDirectionalSupportMode = 8,
  SendReceive = 12,
  AutomaticNewline = 20,
  ShowCursor = 25,
};

// Lookups rather than casts: a cast of 1234 would give an enum value that matches no enumerator.
std::optional<DecPrivateModeCode> dec_private_mode_code(std::uint16_t number);
std::optional<TerminalModeCode> terminal_mode_code(std::uint16_t number);
std::string_view name_of(DecPrivateModeCode code);
std::string_view name_of(TerminalModeCode code);

class DecPrivateMode {
 public:
  // A mode number that is not a known code.
  struct Unspecified {
    // Holds 16 bits, so 1234 can be kept here while a parameter such as 99999 cannot be a mode at
    // all.
    std::uint16_t value = 0;
    bool operator==(const Unspecified&) const = default;
  };
  using Variant = std::variant<DecPrivateModeCode, Unspecified>;

  DecPrivateMode(DecPrivateModeCode code) : value(code) {}  // NOLINT: a code is a mode
  DecPrivateMode(Unspecified number) : value(number) {}     // NOLINT
  // The known code of the number, else Unspecified.
  static DecPrivateMode from_number(std::uint16_t number);

  std::uint16_t number() const;
  // "Code(BracketedPaste)" or "Unspecified(1234)".
  std::string debug_string() const;

  // Compares which alternative is held before its content. Unspecified{25} therefore differs from
  // ShowCursor though both stand for 25; build from raw numbers with from_number to get the one
  // normal form.
  bool operator==(const DecPrivateMode&) const = default;

  Variant value;
};

class TerminalMode {
 public:
  // A separate type from DecPrivateMode::Unspecified, so an unknown ANSI number cannot be passed
  // where an unknown DEC private one is expected.
  struct Unspecified {
    std::uint16_t value = 0;
    bool operator==(const Unspecified&) const = default;
  };
  using Variant = std::variant<TerminalModeCode, Unspecified>;

  TerminalMode(TerminalModeCode code) : value(code) {}  // NOLINT: a code is a mode
  TerminalMode(Unspecified number) : value(number) {}   // NOLINT
  static TerminalMode from_number(std::uint16_t number);

  std::uint16_t number() const;
  std::string debug_string() const;

  bool operator==(const TerminalMode&) const = default;

  Variant value;
};

// Values are the resource numbers of the sequence.
enum class XtermKeyModifierResource : std::uint8_t {
  Keyboard = 0,
  CursorKeys = 1,
  FunctionKeys = 2,
  // 3 has no enumerator, so CSI > 3 m and CSI ? 3 m come out as unspecified sequences.
  OtherKeys = 4,
};

std::string_view name_of(XtermKeyModifierResource value);

class Mode {
 public:
  // The actions carry equal payloads yet are distinct types, because get finds an alternative by
  // its type. A sequence with several numbers gives one such value per number: CSI ? 1 ; 25 h is
  // two of these.
  struct SetDecPrivateMode {
    DecPrivateMode value;
    bool operator==(const SetDecPrivateMode&) const = default;
  };
  struct ResetDecPrivateMode {
    DecPrivateMode value;
    bool operator==(const ResetDecPrivateMode&) const = default;
  };
  struct SaveDecPrivateMode {
    DecPrivateMode value;
    bool operator==(const SaveDecPrivateMode&) const = default;
  };
  struct RestoreDecPrivateMode {
    DecPrivateMode value;
    bool operator==(const RestoreDecPrivateMode&) const = default;
  };
  struct QueryDecPrivateMode {
    DecPrivateMode value;
    bool operator==(const QueryDecPrivateMode&) const = default;
  };
  struct SetMode {
    TerminalMode value;
    bool operator==(const SetMode&) const = default;
  };
  struct ResetMode {
    TerminalMode value;
    bool operator==(const ResetMode&) const = default;
  };
  struct QueryMode {
    TerminalMode value;
    bool operator==(const QueryMode&) const = default;
  };
  struct XtermKeyMode {
    XtermKeyModifierResource resource{};
    // Absent when the sequence gives no value, as in CSI > 4 ; m or CSI > 1 m; that is not the
    // same as a value of 0.
    std::optional<std::int64_t> value;
    bool operator==(const XtermKeyMode&) const = default;
  };
  // XTQMODKEYS, CSI ? resource m: answered CSI > resource ; value m.
  struct QueryXtermKeyMode {
    XtermKeyModifierResource resource{};
    bool operator==(const QueryXtermKeyMode&) const = default;
  };

  using Variant = std::variant<SetDecPrivateMode, ResetDecPrivateMode, SaveDecPrivateMode,
                               RestoreDecPrivateMode, QueryDecPrivateMode, SetMode, ResetMode,
                               QueryMode, XtermKeyMode, QueryXtermKeyMode>;

  // Accepts an alternative or a whole Variant. Mode itself is shut out so that copying a non-const
  // Mode goes to the copy constructor instead of this template, which would be the better match.
  template <class T>
  requires std::is_constructible_v<Variant, T&&> &&
      (!std::is_same_v<std::remove_cvref_t<T>, Mode>)Mode(T&& v)
      : value(std::forward<T>(v)) {}  // NOLINT: each variant is a Mode

  template <class T>
  const T* get() const {
    // Null when another alternative is held. The pointer refers into this object, so it must not
    // outlive it or be used after value is assigned.
    return std::get_if<T>(&value);
  }

  std::string debug_string() const;

  bool operator==(const Mode&) const = default;

  Variant value;
};

}  // namespace escape_parser::csi
