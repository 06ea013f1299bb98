#include "escape-parser/vt/csi-param.h"

namespace escape_parser {

std::string CsiParam::to_string() const {
  if (is_integer()) return std::to_string(value_);
  return std::string(1, static_cast<char>(*as_p()));
}

std::string CsiParam::debug_string() const {
  if (is_integer()) return fmt::format("Integer({})", value_);
  return fmt::format("P({})", static_cast<char>(*as_p()));
}

}  // namespace escape_parser
