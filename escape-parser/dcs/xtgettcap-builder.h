#pragma once

// Collects the capability names of an XTGETTCAP request (ESC P + q names ST).
// Names are separated by ";" and normally hex-encoded.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace escape_parser {

class XtGetTcapBuilder {
 public:
  void push(std::uint8_t byte);
  void push(std::string_view bytes);

  // Ends the last name and hands over every name, in order.
  std::vector<std::string> finish();

  const std::vector<std::string>& names() const { return names_; }

 private:
  // Even-length hex is decoded; anything else is taken as typed. Ill-formed
  // UTF-8 becomes U+FFFD either way. Empty names are kept.
  void flush();

  std::string current_;
  std::vector<std::string> names_;
};

}  // namespace escape_parser
