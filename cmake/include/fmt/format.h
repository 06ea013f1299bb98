// <fmt/format.h> as installed, with its formatting engine for char marked as
// instantiated in the shared libfmt (which exports it). Without the mark,
// every file that formats into a buffer (format_to, every formatter of our
// own types) compiled the whole engine again: several CPU seconds per file
// under the sanitizers. This folder comes first on every target's include
// path (the top CMakeLists.txt), so that plain #include <fmt/format.h> finds
// this header.
#pragma once

// Without fmt's "GCC optimize" push and pop around its headers: a precompiled
// header (cmake/tondrel.cmake) loses the pop, which left every file that used
// it compiled at -Og.
#ifndef FMT_GCC_PRAGMA
#define FMT_GCC_PRAGMA(arg)
#endif

#include_next <fmt/format.h>

// g++ only: clang mangles the instantiation's name otherwise than the g++ that
// built libfmt, so its programs would not link (the fuzz build).
#if !defined(FMT_HEADER_ONLY) && FMT_VERSION < 100000 && !defined(__clang__)
FMT_BEGIN_NAMESPACE
namespace detail {
extern template FMT_API void vformat_to<char>(buffer<char>&, basic_string_view<char>,
                                              basic_format_args<FMT_BUFFER_CONTEXT(char)>,
                                              locale_ref);
}  // namespace detail
FMT_END_NAMESPACE
#endif
