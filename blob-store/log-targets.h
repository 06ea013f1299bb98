#pragma once

// The log targets of the blob store.

#include <string_view>

namespace blob_store {

inline constexpr std::string_view kSimpleTempdirLogTarget = "corvane_blob_leases::simple_tempdir";

}  // namespace blob_store
