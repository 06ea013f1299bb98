#pragma once

// A blob storage for the tests that decode images: registered once for the
// test binary in a private temporary directory, like the program does at
// start, and kept until exit (the placeholder frame's lease lives as long).

#include <cstdint>
#include <string>
#include <vector>

#include "blob-store/blob-lease.h"

namespace gui::frame_decoder::testing {

void ensure_blob_storage();
blob_store::BlobLease store(const std::vector<std::uint8_t>& bytes);
// A fixture file of cell/'s image decoder tests.
std::vector<std::uint8_t> cell_fixture(const std::string& name);

}  // namespace gui::frame_decoder::testing
