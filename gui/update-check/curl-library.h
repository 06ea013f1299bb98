#pragma once

// libcurl, opened on the first release check (lazy-library/): it brings a
// score of libraries of its own (TLS, Kerberos, LDAP, HTTP/2, ...), which a
// window that never checks for a release, or checks once a day, should not
// load and relocate at start.

// The option setter is called through the table: curl's type-checking macro
// of the same name would take the member call for a call of its own.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>

#include "errors/error.h"
#include "lazy-library/lazy-library.h"

namespace gui::update_check {

#define CURL_FUNCTIONS(X)                                                                  \
  X(curl_global_init) X(curl_easy_init) X(curl_easy_cleanup) X(curl_easy_setopt)           \
  X(curl_easy_perform) X(curl_easy_getinfo) X(curl_easy_strerror) X(curl_slist_append)     \
  X(curl_slist_free_all)
LAZY_LIBRARY_TABLE(CurlFunctions, CURL_FUNCTIONS);

// The table, libcurl opened and curl_global_init run the first time;
// "cannot load libcurl.so.4, needed for the release check: ..." when it
// cannot be opened.
errors::Result<const CurlFunctions*> curl_functions();

}  // namespace gui::update_check
