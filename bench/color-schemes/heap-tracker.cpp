// The replaced global allocation functions of the benchmark program, which
// count the bytes each block really holds; kept in a file of their own so
// that the compiler does not pair the malloc and free inside them with the
// operators' callers.

#include "heap-tracker.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<std::size_t> g_in_use{0};
std::atomic<std::size_t> g_peak{0};

void* allocate(std::size_t size) {
  void* p = std::malloc(size == 0 ? 1 : size);
  if (!p) throw std::bad_alloc();
  const std::size_t now = g_in_use.fetch_add(malloc_usable_size(p)) + malloc_usable_size(p);
  std::size_t peak = g_peak.load(std::memory_order_relaxed);
  while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
  }
  return p;
}

void release(void* p) {
  if (!p) return;
  g_in_use.fetch_sub(malloc_usable_size(p));
  std::free(p);
}

}  // namespace

std::size_t heap_bytes_in_use() { return g_in_use.load(); }
std::size_t heap_peak_bytes() { return g_peak.load(); }
void reset_heap_peak() { g_peak.store(g_in_use.load()); }

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }
