// The built-in terminal description and the capabilities made from it.

#include "vantile/render/builtin-capabilities.h"

#include <utility>

#include "errors/panic.h"

namespace vantile {
namespace {

// A missing or unreadable description ends the process instead of returning an error, because it
// is embedded in the program and no caller could supply another.
terminfo::TerminfoDatabase builtin_description() {
  const auto files = embedded_descriptions();
  if (files.size() != 1) errors::panic("the built-in terminal description is not embedded");
  const auto bytes = files.front().data;
  auto database = terminfo::TerminfoDatabase::parse(
      std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  if (!database) errors::panic("called `Result::unwrap()` on an `Err` value");
  return std::move(*database);
}

}  // namespace

Capabilities builtin_capabilities(const EnvironmentReader& environment,
                                  std::optional<std::string> term_program_version) {
  // The fixed values are set after the environment has been read and take the place of what it
  // said about the terminal. The result therefore describes the built-in terminal, not the one the
  // process runs in. Only the program version is left to the caller, who may pass none.
  auto hints = CapabilityHints::from_environment(environment)
                   .term("xterm-256color")
                   .terminfo(builtin_description())
                   .color_level(ColorLevel::TrueColor)
                   .colorterm(std::nullopt)
                   .colorterm_bce(std::nullopt)
                   .term_program("Corvane")
                   .term_program_version(std::move(term_program_version));
  auto capabilities = Capabilities::from_hints(std::move(hints), environment);
  if (!capabilities) errors::panic("cannot fail to make internal Capabilities");
  return std::move(*capabilities);
}

}  // namespace vantile
