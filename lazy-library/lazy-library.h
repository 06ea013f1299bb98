#pragma once

// A shared library opened on first use rather than at program start: a
// heavy library that only a rare feature calls (image decoders, git) would
// otherwise be loaded and relocated by every short run of every program.
// The library is named by its soname and by the feature that needs it, so
// that its absence reads as what cannot be done and what to install.
//
//   constinit lazy_library::LazyLibrary tiff{"libtiff.so.6", "TIFF images"};
//   auto open = tiff.function<decltype(TIFFClientOpenExt)>("TIFFClientOpenExt");
//   if (!open) return failure(open.error());
//   // "cannot load libtiff.so.6, needed for TIFF images: libtiff.so.6: cannot open ..."
//
// A feature usually binds all its functions at once, in a table named as
// the library names them, and checks for the table where it starts:
//
//   #define TIFF_FUNCTIONS(X) X(TIFFClientOpenExt) X(TIFFClose)
//   LAZY_LIBRARY_TABLE(TiffFunctions, TIFF_FUNCTIONS);
//   constinit lazy_library::LazyTable<TiffFunctions> tiff{"libtiff.so.6", "TIFF images"};
//   auto functions = tiff.get();       // const TiffFunctions*, or the error
//   (*functions)->TIFFClose(handle);
//
// Opening is thread-safe and happens once; a failure is remembered and
// returned again. Nothing is closed: the functions stay valid until exit.

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "errors/error.h"

namespace lazy_library {

class LazyLibrary {
 public:
  constexpr LazyLibrary(std::string_view soname, std::string_view feature)
      : soname_(soname), feature_(feature) {}
  LazyLibrary(const LazyLibrary&) = delete;
  LazyLibrary& operator=(const LazyLibrary&) = delete;

  std::string_view soname() const { return soname_; }
  std::string_view feature() const { return feature_; }

  // Opens the library the first time; "cannot load <soname>, needed for
  // <feature>: <reason>" when it cannot be loaded.
  errors::Result<void> open();

  // The address of a symbol of the library, opening it first. A missing
  // symbol is "<soname> has no <symbol>, needed for <feature>".
  errors::Result<void*> address(const char* symbol);

  template <class F>
  errors::Result<F*> function(const char* symbol) {
    auto found = address(symbol);
    if (!found) return std::unexpected(std::move(found.error()));
    return reinterpret_cast<F*>(*found);
  }

  // Sets `slot` to the symbol `symbol`; for filling a table of functions.
  template <class F>
  errors::Result<void> bind(F*& slot, const char* symbol) {
    auto found = function<F>(symbol);
    if (!found) return std::unexpected(std::move(found.error()));
    slot = *found;
    return {};
  }

 private:
  std::string_view soname_;
  std::string_view feature_;
  std::once_flag once_;
  void* handle_ = nullptr;
  // The open's error, when it failed (an optional: an empty std::string is
  // not a constant initializer for every compiler the fuzz build uses).
  std::optional<std::string> failure_;
};

// A table of functions of one library, bound together on first use. `Table`
// has a member `errors::Result<void> bind(LazyLibrary&)`, as
// LAZY_LIBRARY_TABLE gives. `set_up`, when given, runs once on the bound
// table before anyone else uses it (a library's own global initialisation).
template <class Table>
class LazyTable {
 public:
  using SetUp = void (*)(const Table&);
  constexpr LazyTable(std::string_view soname, std::string_view feature, SetUp set_up = nullptr)
      : library_(soname, feature), set_up_(set_up) {}

  errors::Result<const Table*> get() {
    std::call_once(once_, [this] {
      Table table;
      if (auto bound = table.bind(library_); bound) {
        table_.emplace(table);
        if (set_up_ != nullptr) set_up_(*table_);
      } else {
        failure_.emplace(std::move(bound.error()));
      }
    });
    if (failure_) return std::unexpected(*failure_);
    return &*table_;
  }

  // For a feature that checks once where it starts and then calls through
  // the table freely: `load` opens the library the first time, `loaded` is
  // the table after a successful load (and ends the process with the
  // loading error otherwise).
  errors::Result<void> load() {
    if (auto table = get(); !table) return std::unexpected(table.error());
    return {};
  }
  const Table& loaded() {
    auto table = get();
    if (!table) {
      std::fprintf(stderr, "%s\n", table.error().to_string().c_str());
      std::abort();
    }
    return **table;
  }

 private:
  LazyLibrary library_;
  SetUp set_up_;
  std::once_flag once_;
  std::optional<Table> table_;
  std::optional<errors::Error> failure_;
};

}  // namespace lazy_library

// Declares `struct Type` with one function pointer per name that LIST gives
// to its argument, typed from the library's own declaration, and the `bind`
// that LazyTable calls.
#define LAZY_LIBRARY_MEMBER(name) decltype(&::name) name = nullptr;
#define LAZY_LIBRARY_BIND(name) \
  if (auto bound = library.bind(name, #name); !bound) return bound;
#define LAZY_LIBRARY_TABLE(Type, LIST)                                  \
  struct Type {                                                         \
    LIST(LAZY_LIBRARY_MEMBER)                                           \
    ::errors::Result<void> bind(::lazy_library::LazyLibrary& library) { \
      LIST(LAZY_LIBRARY_BIND)                                           \
      return {};                                                        \
    }                                                                   \
  }
