#pragma once

// `ParagraphDirectionHint` in the configuration's value tree: the variant
// name as a string ("AutoLeftToRight" and so on).

#include <string_view>

#include "bidi/paragraph-direction.h"
#include "dynamic-value/enumeration.h"

template <>
struct dynamic_value::EnumNames<bidi::ParagraphDirectionHint> {
  static constexpr std::string_view type_name = "ParagraphDirectionHint";
  static constexpr std::string_view names[] = {"LeftToRight", "RightToLeft", "AutoLeftToRight",
                                               "AutoRightToLeft"};
};
