#pragma once

// Saving a file that a program in a pane sent. The proposed name is cut to
// its last part ("../../x/y.txt" saves as "y.txt"); names that could leave
// the directory or are empty give "downloaded-via-corvane". The file is
// created exclusively, never overwriting anything: a taken name is tried
// again as "name.1" to "name.19".
//
//   gui::downloads::save_download(config->allow_download_protocols, request.name, *request.data);

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "errors/error.h"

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

// The whole download: the permission (allow_download_protocols), the
// directory, the file, the notification and the log records. Never fails;
// failures are logged.
void save_download(bool allowed, const std::optional<std::string>& proposed,
                   std::span<const std::uint8_t> data);

}  // namespace gui::downloads
