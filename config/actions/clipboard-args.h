#pragma once

// The small choices that selection and clipboard actions carry: how a
// selection grows, how much ClearScrollback erases, where copied text goes
// and where pasted text comes from. Each is configured by the exact name
// of a variant.

#include <cstdint>
#include <string_view>

#include "dynamic-value/debug-text.h"
#include "dynamic-value/enumeration.h"

namespace config {

enum class SelectionMode : std::uint8_t { Cell, Word, Line, SemanticZone, Block };
enum class ScrollbackEraseMode : std::uint8_t { ScrollbackOnly, ScrollbackAndViewport };
enum class ClipboardCopyDestination : std::uint8_t {
  Clipboard,
  PrimarySelection,
  ClipboardAndPrimarySelection,
};
enum class ClipboardPasteSource : std::uint8_t { Clipboard, PrimarySelection };

}  // namespace config

template <>
struct dynamic_value::EnumNames<config::SelectionMode> {
  static constexpr std::string_view type_name = "SelectionMode";
  static constexpr std::string_view names[] = {"Cell", "Word", "Line", "SemanticZone", "Block"};
};
template <>
struct dynamic_value::EnumNames<config::ScrollbackEraseMode> {
  static constexpr std::string_view type_name = "ScrollbackEraseMode";
  static constexpr std::string_view names[] = {"ScrollbackOnly", "ScrollbackAndViewport"};
};
template <>
struct dynamic_value::EnumNames<config::ClipboardCopyDestination> {
  static constexpr std::string_view type_name = "ClipboardCopyDestination";
  static constexpr std::string_view names[] = {"Clipboard", "PrimarySelection",
                                               "ClipboardAndPrimarySelection"};
};
template <>
struct dynamic_value::EnumNames<config::ClipboardPasteSource> {
  static constexpr std::string_view type_name = "ClipboardPasteSource";
  static constexpr std::string_view names[] = {"Clipboard", "PrimarySelection"};
};
