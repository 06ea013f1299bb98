// The GET request through libcurl.

#include "gui/update-check/fetch-release.h"

#include <fmt/format.h>

#include "gui/update-check/curl-library.h"

namespace gui::update_check {
namespace {

// libcurl calls this for each piece of the body as it arrives, so the pieces are appended.
// Returning anything but the number of bytes offered makes curl_easy_perform fail.
std::size_t collect(char* data, std::size_t size, std::size_t count, void* userdata) {
  auto* body = static_cast<std::string*>(userdata);
  // The answer of this endpoint is a few kilobytes; a body beyond 16 MiB
  // is no release and is cut off.
  constexpr std::size_t kMaxBody = 16u << 20;
  // 16u << 20 is 16777216 bytes: a body of exactly that size still passes, one byte more returns
  // 0. The transfer then fails as a whole, so a truncated body never reaches parse_release.
  if (body->size() + size * count > kMaxBody) return 0;
  body->append(data, size * count);
  return size * count;
}

// Owns the handle and the header list, so each early return in fetch_latest_release frees both.
// Copying is deleted because two owners would free them twice.
struct Easy {
  explicit Easy(const CurlFunctions& f) : curl(f), handle(f.curl_easy_init()) {}
  Easy(const Easy&) = delete;
  Easy& operator=(const Easy&) = delete;
  ~Easy() {
    // libcurl does not copy the list, so it has to live until the transfer is over. Freeing a null
    // list does nothing, which covers a return before the first append.
    curl.curl_slist_free_all(headers);
    if (handle != nullptr) curl.curl_easy_cleanup(handle);
  }
  const CurlFunctions& curl;
  CURL* handle;
  curl_slist* headers = nullptr;
};

}  // namespace

errors::Result<Release> fetch_latest_release(const FetchOptions& options) {
  auto functions = curl_functions();
  if (!functions) {
    return std::unexpected(std::move(functions.error()).add_context("failed to query github releases"));
  }
  const CurlFunctions& curl = **functions;
  Easy easy(curl);
  if (easy.handle == nullptr)
    return errors::fail("failed to query github releases: no HTTP client");
  CURL* h = easy.handle;
  const std::string agent = "corvane/corvane-" + options.build_version;
  std::string body;
  // Zeroed so that an empty first byte after a failure means curl left no detailed text, and the
  // generic text for the code is used instead.
  char message[CURL_ERROR_SIZE] = {};
  easy.headers = curl.curl_slist_append(easy.headers, "Connection: Close");
  curl.curl_easy_setopt(h, CURLOPT_ERRORBUFFER, message);
  if (curl.curl_easy_setopt(h, CURLOPT_URL, options.url.c_str()) != CURLE_OK) {
    return errors::failf("invalid release endpoint address {}", options.url);
  }
  // An address with another scheme, such as file, is refused. Plain http stays allowed, and the
  // tests' local server depends on it.
  curl.curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  curl.curl_easy_setopt(h, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_0);
  curl.curl_easy_setopt(h, CURLOPT_USERAGENT, agent.c_str());
  curl.curl_easy_setopt(h, CURLOPT_HTTPHEADER, easy.headers);
  // The check can run on a thread of its own, and signal-based timeouts do not mix with several
  // threads.
  curl.curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl.curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
  curl.curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
  curl.curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, static_cast<long>(options.connect_timeout.count()));
  // Together with the low speed time this ends a transfer that stays below 1 byte per second for
  // stall_timeout, long before the total timeout of an hour with the default values.
  curl.curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl.curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, static_cast<long>(options.stall_timeout.count()));
  curl.curl_easy_setopt(h, CURLOPT_TIMEOUT, static_cast<long>(options.total_timeout.count()));
  curl.curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, collect);
  curl.curl_easy_setopt(h, CURLOPT_WRITEDATA, &body);

  const CURLcode done = curl.curl_easy_perform(h);
  if (done != CURLE_OK) {
    return errors::failf("failed to query github releases: {}",
                         message[0] != '\0' ? message : curl.curl_easy_strerror(done));
  }
  long status = 0;
  curl.curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
  // curl reports success for any complete HTTP answer, a 404 or 500 included, so the status needs
  // its own test. Redirects are not followed, so a 301 ends here as an error too.
  if (status != 200) return errors::failf("the release endpoint answered with status {}", status);
  auto release = parse_release(body);
  if (!release) return std::unexpected(release.error());
  // The tag is later written into a terminal escape sequence by the banner, so a well-formed
  // release with control bytes in its tag is refused here.
  if (!is_safe_tag(release->tag_name))
    return errors::fail("the release's tag_name has unexpected characters");
  return release;
}

}  // namespace gui::update_check
