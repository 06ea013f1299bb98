// Opening libcurl once and setting it up once.

#include "gui/update-check/curl-library.h"

#include <mutex>

namespace gui::update_check {
namespace {

constinit lazy_library::LazyTable<CurlFunctions> curl_table{TONDREL_CURL_SONAME,
                                                            "the release check"};

}  // namespace

errors::Result<const CurlFunctions*> curl_functions() {
  auto functions = curl_table.get();
  if (!functions) return std::unexpected(std::move(functions.error()));
  static std::once_flag initialised;
  std::call_once(initialised, [&] { (*functions)->curl_global_init(CURL_GLOBAL_DEFAULT); });
  return functions;
}

}  // namespace gui::update_check
