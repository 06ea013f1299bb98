#pragma once

// Saving a file that a program in a pane sent. The proposed name is cut to
// its last part ("../../x/y.txt" saves as "y.txt") and made a plain name:
// control characters and the hidden format characters that could make it
// read as another name go (utf8/controls.h), and so do leading dots and
// dashes, so that a file is neither hidden nor read as an option; names
// that could leave the directory or are left empty give
// "downloaded-via-corvane". The file is
// created exclusively, never overwriting anything: a taken name is tried
// again as "name.1" to "name.19". Each pane's downloads stop at its budget
// (download-budget.h). The notification's Show opens the folder that holds
// the file, never the file, which could be a program.
//
//   gui::downloads::save_download(config->allow_download_protocols, budget, request.pane_id,
//                                 request.name, *request.data);

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "errors/error.h"
#include "gui/downloads/download-budget.h"
#include "mux/pane/pane-types.h"

namespace gui::downloads {

inline constexpr std::string_view kDefaultDownloadName = "downloaded-via-corvane";

// The plain file name a proposed name yields.
std::string download_file_name(const std::optional<std::string>& proposed);

// Writes `data` into `directory` under the first free form of `file_name`;
// the path of the new file.
errors::Result<std::filesystem::path> write_download(const std::filesystem::path& directory,
                                                     const std::string& file_name,
                                                     std::span<const std::uint8_t> data);

// "file://" and the path with every byte outside the URL's unreserved
// characters and "/" percent-encoded.
std::string file_url(const std::filesystem::path& path);

// The whole download: the permission (allow_download_protocols), the pane's
// budget, the directory, the file, the notification and the log records.
// Never fails; failures are logged, and the first refusal of a pane by its
// budget, and the first for want of a download directory, are told with a
// notification too.
void save_download(bool allowed, DownloadBudget& budget, mux::PaneId pane,
                   const std::optional<std::string>& proposed, std::span<const std::uint8_t> data);

}  // namespace gui::downloads
