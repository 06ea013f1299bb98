// Stack capture through the compiler's libbacktrace, which reads the DWARF
// and symbol tables of the running program itself.

#include "startup-env/backtrace.h"

#include <backtrace.h>
#include <cxxabi.h>

#include <cstdint>
#include <cstdlib>
#include <memory>

#include <fmt/format.h>

namespace startup_env {
namespace {

void ignore_error(void*, const char*, int) {}

backtrace_state* process_state() {
  // Built once and kept: libbacktrace has no way to free it.
  static backtrace_state* state = backtrace_create_state(nullptr, 1, ignore_error, nullptr);
  return state;
}

std::string demangled(const char* name) {
  int status = 0;
  std::unique_ptr<char, decltype(&std::free)> plain(
      abi::__cxa_demangle(name, nullptr, nullptr, &status), &std::free);
  return status == 0 && plain ? std::string(plain.get()) : std::string(name);
}

struct Frames {
  std::string text;
  int index = 0;
};

void symbol_only(void* data, std::uintptr_t, const char* symbol, std::uintptr_t, std::uintptr_t) {
  auto& frames = *static_cast<Frames*>(data);
  if (symbol != nullptr) frames.text += demangled(symbol);
}

int add_frame(void* data, std::uintptr_t pc, const char* file, int line, const char* function) {
  auto& frames = *static_cast<Frames*>(data);
  if (pc == static_cast<std::uintptr_t>(-1)) return 1;  // the end marker
  frames.text += fmt::format("{:>4}: ", frames.index++);
  if (function != nullptr) {
    frames.text += demangled(function);
  } else {
    const std::size_t before = frames.text.size();
    backtrace_syminfo(process_state(), pc, symbol_only, ignore_error, data);
    if (frames.text.size() == before) frames.text += fmt::format("{:#x}", pc);
  }
  frames.text += '\n';
  if (file != nullptr) frames.text += fmt::format("          at {}:{}\n", file, line);
  return 0;
}

}  // namespace

std::string capture_backtrace(int skip) {
  Frames frames;
  if (backtrace_state* state = process_state()) {
    // One more frame: this function.
    backtrace_full(state, skip + 1, add_frame, ignore_error, &frames);
  }
  if (frames.text.empty()) frames.text = "<no backtrace>\n";
  return frames.text;
}

}  // namespace startup_env
