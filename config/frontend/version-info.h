#pragma once

// The program's process-wide facts: its build version and target triple
// (assigned once at start-up), its release version, and whether it runs
// under the Windows Subsystem for Linux. Safe to read from any thread.

#include <string_view>

namespace config {

// The release version, as shipped.
inline constexpr std::string_view kReleaseVersion = "1.0.0-beta.1\n";
// What the getters return before assign_version_info.
inline constexpr std::string_view kVersionUnassigned = "someone forgot to call assign_version_info";

// Stores both texts, which must live for the whole process. Call once: a
// second call ends the program.
void assign_version_info(std::string_view version, std::string_view triple);
std::string_view version_info();
std::string_view target_triple();

// The trimmed release version, "1.0.0-beta.1", as `-V` of the GUI prints it.
std::string_view release_version();

// The trimmed release version; after assign_version_info
// "<release> (based on Corvane <build version>)", composed once.
std::string_view program_version();

// Whether "<version> <release>" of uname(2), lower-cased, contains
// "microsoft"; false when uname fails.
bool running_under_wsl();
// The same test over given kernel texts (invalid UTF-8 is replaced).
bool running_under_wsl_from(std::string_view kernel_release, std::string_view kernel_version);

}  // namespace config
