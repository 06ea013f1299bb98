#pragma once

// How much one pane may save in downloads: a printed file must not fill the
// disk, or the download folder, with files of its choosing. A pane has
// kMaxDownloadFilesPerPane files and kMaxDownloadBytesPerPane bytes for as
// long as it lives; a download beyond either is refused. Fixed, as no option
// names them; the file limit stays at half the live notifications, so that
// the completed downloads of one pane cannot crowd out every other
// notification.
//
//   const auto taken = budget.take(pane, data.size());
//   if (taken != DownloadBudget::Take::Taken) ...refused...

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>

#include "mux/pane/pane-types.h"

namespace gui::downloads {

inline constexpr std::size_t kMaxDownloadFilesPerPane = 16;
inline constexpr std::uint64_t kMaxDownloadBytesPerPane = std::uint64_t{256} << 20;

struct DownloadLimits {
  std::size_t files = kMaxDownloadFilesPerPane;
  std::uint64_t bytes = kMaxDownloadBytesPerPane;
};

// Shared by the threads that notify downloads.
class DownloadBudget {
 public:
  explicit DownloadBudget(DownloadLimits limits = {}) : limits_(limits) {}

  enum class Take {
    Taken,
    Refused,       // the pane's first refusal, which the user is told of
    RefusedAgain,  // a later one
  };
  // Takes one file of `bytes` from the pane's budget; a refusal takes nothing.
  Take take(mux::PaneId pane, std::uint64_t bytes);
  // Counts a download refused for want of a download directory; true for
  // the pane's first, which the user is told of.
  bool refuse_without_directory(mux::PaneId pane);
  // Gives back what `take` took for a file that could not be saved.
  void give_back(mux::PaneId pane, std::uint64_t bytes);
  // The pane is gone.
  void forget(mux::PaneId pane);

  const DownloadLimits& limits() const { return limits_; }

 private:
  struct Used {
    std::size_t files = 0;
    std::uint64_t bytes = 0;
    bool refused = false;
    bool refused_without_directory = false;
  };

  const DownloadLimits limits_;
  std::mutex mutex_;
  std::map<mux::PaneId, Used> used_;
};

}  // namespace gui::downloads
