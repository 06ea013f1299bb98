// Opening libcurl once and setting it up once.

#include "gui/update-check/curl-library.h"

namespace gui::update_check {
namespace {

constinit lazy_library::LazyTable<CurlFunctions> curl_table{
    TONDREL_CURL_SONAME, "the release check",
    [](const CurlFunctions& curl) { curl.curl_global_init(CURL_GLOBAL_DEFAULT); }};

}  // namespace

errors::Result<const CurlFunctions*> curl_functions() { return curl_table.get(); }

}  // namespace gui::update_check
