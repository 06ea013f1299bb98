#pragma once

// What a terminal tells its owner, and the handles through which it reaches
// the owner's clipboard, downloads and device-control consumers.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "errors/error.h"

namespace escape_parser {
class DeviceControlMode;
}

namespace term {

// Progress reported by the program (OSC 9;4). The bytes are kept as sent.
struct Progress {
  enum class Kind : std::uint8_t { None, Percentage, Error, Indeterminate };
  Kind kind = Kind::None;
  std::uint8_t value = 0;  // Percentage and Error

  static Progress none() { return {}; }
  static Progress percentage(std::uint8_t v) { return {Kind::Percentage, v}; }
  static Progress error(std::uint8_t v) { return {Kind::Error, v}; }
  static Progress indeterminate() { return {Kind::Indeterminate, 0}; }

  std::string debug_string() const;
  friend bool operator==(const Progress& a, const Progress& b) {
    return a.kind == b.kind && a.value == b.value;
  }
};

struct Alert {
  struct Bell {
    friend bool operator==(const Bell&, const Bell&) = default;
  };
  struct ToastNotification {
    std::optional<std::string> title;
    std::string body;
    bool focus = false;
    friend bool operator==(const ToastNotification&, const ToastNotification&) = default;
  };
  struct CurrentWorkingDirectoryChanged {
    friend bool operator==(const CurrentWorkingDirectoryChanged&,
                           const CurrentWorkingDirectoryChanged&) = default;
  };
  struct IconTitleChanged {
    std::optional<std::string> title;
    friend bool operator==(const IconTitleChanged&, const IconTitleChanged&) = default;
  };
  struct WindowTitleChanged {
    std::string title;
    friend bool operator==(const WindowTitleChanged&, const WindowTitleChanged&) = default;
  };
  // Never raised by the terminal itself; owners use it for tab titles.
  struct TabTitleChanged {
    std::optional<std::string> title;
    friend bool operator==(const TabTitleChanged&, const TabTitleChanged&) = default;
  };
  struct PaletteChanged {
    friend bool operator==(const PaletteChanged&, const PaletteChanged&) = default;
  };
  struct SetUserVar {
    std::string name;
    std::string value;
    friend bool operator==(const SetUserVar&, const SetUserVar&) = default;
  };
  struct OutputSinceFocusLost {
    friend bool operator==(const OutputSinceFocusLost&, const OutputSinceFocusLost&) = default;
  };
  struct Progress {
    term::Progress progress;
    friend bool operator==(const Progress&, const Progress&) = default;
  };

  // In this order.
  using Variant = std::variant<Bell, ToastNotification, CurrentWorkingDirectoryChanged,
                               IconTitleChanged, WindowTitleChanged, TabTitleChanged,
                               PaletteChanged, SetUserVar, OutputSinceFocusLost, Progress>;

  template <class T>
    requires std::is_constructible_v<Variant, T&&> && (!std::is_same_v<std::remove_cvref_t<T>, Alert>)
  Alert(T&& v) : value(std::forward<T>(v)) {}  // NOLINT: each variant is an Alert

  // The variant name; texts the program chose are given by length only.
  std::string debug_string() const;
  // Out of line, as Action's: the variant code is compiled once.
  Alert(const Alert&);
  Alert(Alert&&) noexcept;
  Alert& operator=(const Alert&);
  Alert& operator=(Alert&&) noexcept;
  ~Alert();
  friend bool operator==(const Alert&, const Alert&);

  Variant value;
};

// Receives every alert, on the thread that drives the terminal; it must not
// call back into that terminal.
class AlertHandler {
 public:
  virtual ~AlertHandler() = default;
  virtual void alert(const Alert& alert) = 0;
};

// Receives the device-control strings the terminal does not answer itself
// (the tmux control-mode domain is one).
class DeviceControlHandler {
 public:
  virtual ~DeviceControlHandler() = default;
  virtual void handle_device_control(escape_parser::DeviceControlMode mode) = 0;
};

enum class ClipboardSelection : std::uint8_t { Clipboard, PrimarySelection };

// The owner's clipboard; shared with other threads.
class Clipboard {
 public:
  virtual ~Clipboard() = default;
  // No text clears the selection.
  virtual errors::Result<void> set_contents(ClipboardSelection selection,
                                            std::optional<std::string> text) = 0;
};

// Takes files that a program sends and that are not shown inline; shared
// with other threads.
class DownloadHandler {
 public:
  virtual ~DownloadHandler() = default;
  virtual void save_to_downloads(std::optional<std::string> name, std::vector<std::uint8_t> data) = 0;
};

}  // namespace term
