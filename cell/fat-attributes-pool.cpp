// Where rare-attribute records live. Every true-colour cell holds one, so
// they come and go by the hundred thousand: they are carved from slabs of
// 16 KiB, each record behind a pointer to its slab (the same eight bytes the
// allocator would spend on its header). A slab hands out its freed records
// before new ones, and goes back to the allocator once it holds none (one
// slab with room is always kept, so that a record made and freed over and
// over does not take a slab each time). A line that leaves the scrollback
// frees the records that the line written in its place takes, so each thread
// keeps a few freed records of its own and hands them out again first,
// without the pool's lock; it takes from the pool and gives back to it a
// batch of records at a time.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>

#include "cell/cell-attributes.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace cell {
namespace {

// A freed record is marked unusable for the address sanitizer, so that a
// use after free is caught as it would be without slabs.
void mark_freed(void* record) {
#if defined(__SANITIZE_ADDRESS__)
  ASAN_POISON_MEMORY_REGION(record, sizeof(FatAttributes));
#else
  (void)record;
#endif
}

void mark_usable(void* address, std::size_t size) {
#if defined(__SANITIZE_ADDRESS__)
  ASAN_UNPOISON_MEMORY_REGION(address, size);
#else
  (void)address;
  (void)size;
#endif
}

constexpr std::size_t kSlabBytes = 16 * 1024;

struct FreeRecord {
  FreeRecord* next;
};

struct Slab {
  Slab* prev = nullptr;  // in the list of slabs with room
  Slab* next = nullptr;
  FreeRecord* free = nullptr;
  std::uint32_t live = 0;    // records handed out and not freed
  std::uint32_t carved = 0;  // records ever taken from the untouched end
  bool listed = false;
};

// Each slot: the slab's address, then the record.
constexpr std::size_t kSlotBytes = sizeof(Slab*) + sizeof(FatAttributes);
constexpr std::size_t kFirstSlot = sizeof(Slab);
constexpr std::uint32_t kSlotsPerSlab =
    static_cast<std::uint32_t>((kSlabBytes - kFirstSlot) / kSlotBytes);
static_assert(kSlotsPerSlab >= 2 && sizeof(FatAttributes) >= sizeof(FreeRecord) &&
              alignof(FatAttributes) <= alignof(Slab*) && sizeof(Slab) % alignof(Slab*) == 0 &&
              kSlotBytes % alignof(Slab*) == 0);

class SlabPool {
 public:
  // Takes `count` records, or gives them back, in one hold of the lock.
  void take(void** records, std::size_t count) {
    Guard guard(lock_);
    for (std::size_t i = 0; i < count;) i += take_from_one_slab(records + i, count - i);
  }

  void give_back(void* const* records, std::size_t count) {
    Guard guard(lock_);
    for (std::size_t i = 0; i < count; ++i) give_back_one(records[i]);
  }

 private:
  // Takes up to `count` records from the first slab with room (a new one
  // when there is none): its freed records, then its untouched slots.
  std::size_t take_from_one_slab(void** records, std::size_t count) {
    Slab* slab = with_room_;
    if (slab == nullptr) {
      slab = ::new (::operator new(kSlabBytes)) Slab;
      link(slab);
    }
    std::size_t taken = 0;
    while (taken < count && slab->free != nullptr) {
      FreeRecord* record = slab->free;
      mark_usable(record, sizeof(FatAttributes));
      slab->free = record->next;
      records[taken++] = record;
    }
    const std::uint32_t carving = static_cast<std::uint32_t>(
        std::min<std::size_t>(count - taken, kSlotsPerSlab - slab->carved));
    std::byte* slot = reinterpret_cast<std::byte*>(slab) + kFirstSlot + slab->carved * kSlotBytes;
    for (std::uint32_t k = 0; k < carving; ++k, slot += kSlotBytes) {
      ::new (slot) Slab*(slab);
      records[taken++] = slot + sizeof(Slab*);
    }
    slab->carved += carving;
    slab->live += static_cast<std::uint32_t>(taken);
    if (slab->free == nullptr && slab->carved == kSlotsPerSlab) unlink(slab);
    return taken;
  }

  void give_back_one(void* record) {
    Slab* slab = *reinterpret_cast<Slab**>(static_cast<std::byte*>(record) - sizeof(Slab*));
    slab->free = ::new (record) FreeRecord{slab->free};
    mark_freed(record);
    --slab->live;
    // At the head of the list: its room is used before any other's.
    if (!slab->listed) link(slab);
    if (slab->live == 0 && (with_room_ != slab || slab->next != nullptr)) {
      unlink(slab);
      slab->~Slab();
      mark_usable(slab, kSlabBytes);
      ::operator delete(static_cast<void*>(slab), kSlabBytes);
    }
  }

  class Guard {
   public:
    explicit Guard(std::atomic_flag& flag) : flag_(flag) {
      while (flag_.test_and_set(std::memory_order_acquire)) {
      }
    }
    ~Guard() { flag_.clear(std::memory_order_release); }
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;

   private:
    std::atomic_flag& flag_;
  };

  void link(Slab* slab) {
    slab->prev = nullptr;
    slab->next = with_room_;
    if (with_room_ != nullptr) with_room_->prev = slab;
    with_room_ = slab;
    slab->listed = true;
  }

  void unlink(Slab* slab) {
    if (slab->prev != nullptr) {
      slab->prev->next = slab->next;
    } else {
      with_room_ = slab->next;
    }
    if (slab->next != nullptr) slab->next->prev = slab->prev;
    slab->prev = slab->next = nullptr;
    slab->listed = false;
  }

  std::atomic_flag lock_;
  Slab* with_room_ = nullptr;
};

// Never destroyed: records freed by objects destroyed at exit still find it.
constinit SlabPool pool;

// The records this thread freed last, or took from the pool ahead of need,
// still counted live by their slabs. About one scrolled-out line of
// true-colour cells; trivially destroyed, so that it stays usable while the
// thread's other objects go.
struct SpareRecords {
  static constexpr std::size_t kRoom = 128;
  // Taken from, or given back to, the pool at a time: one hold of its lock
  // per batch rather than per record.
  static constexpr std::size_t kBatch = 32;
  void* records[kRoom] = {};
  std::size_t count = 0;
  bool closed = false;  // the thread is ending: records go to the pool
};
static_assert(SpareRecords::kBatch <= SpareRecords::kRoom / 2);

constinit thread_local SpareRecords spares;

// Gives the spares back to the pool when the thread ends.
struct SpareRecordsReturner {
  bool armed = false;
  ~SpareRecordsReturner() {
    spares.closed = true;
    for (std::size_t i = 0; i < spares.count; ++i)
      mark_usable(spares.records[i], sizeof(FatAttributes));
    pool.give_back(spares.records, spares.count);
    spares.count = 0;
  }
};

thread_local SpareRecordsReturner returner;

// Out of line: once per batch of records made.
[[gnu::noinline]] void refill_spares() {
  pool.take(spares.records, SpareRecords::kBatch);
  for (std::size_t i = 0; i < SpareRecords::kBatch; ++i) mark_freed(spares.records[i]);
  spares.count = SpareRecords::kBatch;
  returner.armed = true;
}

// Out of line: once per batch of records freed.
[[gnu::noinline]] void spill_spares() {
  constexpr std::size_t kBatch = SpareRecords::kBatch;
  void** const batch = spares.records + spares.count - kBatch;
  for (std::size_t i = 0; i < kBatch; ++i) mark_usable(batch[i], sizeof(FatAttributes));
  pool.give_back(batch, kBatch);
  spares.count -= kBatch;
}

}  // namespace

void* FatAttributes::operator new(std::size_t size) {
  if (size != sizeof(FatAttributes)) return ::operator new(size);
  if (spares.count == 0) [[unlikely]] {
    if (spares.closed) {
      void* record;
      pool.take(&record, 1);
      return record;
    }
    refill_spares();
  }
  void* record = spares.records[--spares.count];
  mark_usable(record, sizeof(FatAttributes));
  return record;
}

void FatAttributes::operator delete(void* record, std::size_t size) noexcept {
  if (size != sizeof(FatAttributes)) {
    ::operator delete(record, size);
    return;
  }
  if (spares.count == SpareRecords::kRoom || spares.closed) [[unlikely]] {
    if (spares.closed) {
      pool.give_back(&record, 1);
      return;
    }
    spill_spares();
  }
  // The first spare of a thread arranges for the spares' return.
  if (spares.count == 0) returner.armed = true;
  mark_freed(record);
  spares.records[spares.count++] = record;
}

}  // namespace cell
