/*
 * Swaps the process mask and publishes the old one in a mutex-guarded slot.
 */
#include "pty/command/umask-saver.h"

#include <sys/stat.h>

#include <mutex>

namespace pty {
namespace {

struct SavedUmask {
  std::mutex mutex;
  std::optional<std::uint32_t> value;
};

// Created on first use, so it is ready even for callers running during static initialisation.
SavedUmask& saved() {
  static SavedUmask slot;
  return slot;
}

}  // namespace

UmaskSaver::UmaskSaver() : previous_(::umask(077)) {
  std::lock_guard lock(saved().mutex);
  saved().value = previous_;
}

UmaskSaver::~UmaskSaver() {
  ::umask(previous_);
  std::lock_guard lock(saved().mutex);
  saved().value.reset();
}

std::optional<std::uint32_t> saved_umask() {
  std::lock_guard lock(saved().mutex);
  return saved().value;
}

}  // namespace pty
