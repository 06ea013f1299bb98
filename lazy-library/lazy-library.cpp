// Opening through the dynamic loader, once.

#include "lazy-library/lazy-library.h"

#include <dlfcn.h>

#include <fmt/format.h>

namespace lazy_library {

errors::Result<void> LazyLibrary::open() {
  std::call_once(once_, [this] {
    const std::string soname(soname_);
    // RTLD_LOCAL: the library's symbols stay out of the program's scope,
    // where a later library could bind to them by accident.
    handle_ = ::dlopen(soname.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) {
      const char* reason = ::dlerror();
      failure_ = fmt::format("cannot load {}, needed for {}: {}", soname_, feature_,
                             reason != nullptr ? reason : "cannot be loaded");
    }
  });
  if (handle_ == nullptr) return errors::fail(*failure_);
  return {};
}

errors::Result<void*> LazyLibrary::address(const char* symbol) {
  if (auto opened = open(); !opened) return std::unexpected(std::move(opened.error()));
  void* found = ::dlsym(handle_, symbol);
  if (found == nullptr) return errors::failf("{} has no {}, needed for {}", soname_, symbol, feature_);
  return found;
}

}  // namespace lazy_library
