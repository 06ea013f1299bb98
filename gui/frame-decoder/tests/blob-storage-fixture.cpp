/*
 * Gives the tests a blob storage registered on first use, and the bytes of fixture files; store()
 * registers the storage itself, so a test need not do it first.
 */
#include "gui/frame-decoder/tests/blob-storage-fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "blob-store/simple-tempdir.h"

namespace gui::frame_decoder::testing {

void ensure_blob_storage() {
  // Runs once per process; a failed registration is remembered, not retried, and fails each later
  // call.
  static const bool registered = [] {
    // Its private directory inside the temporary one goes at exit.
    auto store = blob_store::SimpleTempDir::new_in(std::filesystem::temp_directory_path());
    if (!store) return false;
    return blob_store::register_storage(*store).has_value();
  }();
  ASSERT_TRUE(registered) << "no blob storage could be registered";
}

blob_store::BlobLease store(const std::vector<std::uint8_t>& bytes) {
  ensure_blob_storage();
  auto lease = blob_store::BlobManager::store(bytes);
  if (!lease) throw std::runtime_error(lease.error().to_string());
  return *lease;
}

std::vector<std::uint8_t> cell_fixture(const std::string& name) {
  // A file that cannot be opened gives an empty vector, not an error.
  std::ifstream in(std::string(TONDREL_TEST_DATA_DIR) + "/../cell/tests/data/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace gui::frame_decoder::testing
