// <fmt/format.h> as installed, with its formatting engine for char marked as
// instantiated once, in fmt's compiled part (fmt-compiled/, built from the
// same headers and linked into every program). Without the mark,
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

// g++ only: under clang (the fuzz build) each file compiles the engine
// itself, as it did when the compiled part came from Debian's g++-built libfmt,
// whose names clang mangles otherwise.
#if !defined(FMT_HEADER_ONLY) && FMT_VERSION < 100000 && !defined(__clang__)
FMT_BEGIN_NAMESPACE
namespace detail {
extern template FMT_API void vformat_to<char>(buffer<char>&, basic_string_view<char>,
                                              basic_format_args<FMT_BUFFER_CONTEXT(char)>,
                                              locale_ref);
}  // namespace detail
FMT_END_NAMESPACE
#endif
