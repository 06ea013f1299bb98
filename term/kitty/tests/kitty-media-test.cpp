// Kitty transmissions from every medium a client may use: inline Base64 in
// chunks, a file, a temporary file the terminal deletes, and a POSIX
// shared-memory object the terminal unlinks; and the refusal of paths and
// sizes that a pane must not be able to make the terminal read.

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "term/kitty/tests/kitty-media-support.h"
#include "term/kitty/tests/kitty-test-support.h"
#include "test-support/capture-logger.h"

namespace term::kitty_testing {
namespace {

using Bytes = std::vector<std::uint8_t>;
namespace fs = std::filesystem;

// Matches a substring of any record captured since the last clear, so a test that loops over cases
// clears the logger first or an earlier case could satisfy a later one.
bool logged(std::string_view needle) {
  for (const auto& r : test_support::CaptureLogger::instance().records()) {
    if (r.message.find(needle) != std::string::npos) return true;
  }
  return false;
}

// The logger is one shared instance, so it is emptied before each test. Each test also gets its
// own directory, because gtest builds a new fixture object for every test.
class KittyMedia : public ::testing::Test {
 protected:
  void SetUp() override { test_support::CaptureLogger::instance().clear(); }
  MediaDir dir;
};

enum class Medium { Direct, File, TemporaryFile, SharedMemory };

struct MediumCase {
  std::string name;
  Medium medium;
  std::string format_keys;  // f=, s=, v=, o=
  Bytes payload;            // as the client sends it (compressed when o=z)
  std::uint32_t width;
  std::uint32_t height;
  Bytes rgba;  // what the terminal must store
};

// Crosses four payload formats with the four media, sixteen cases in all. Sizes and seeds differ
// between the images, so pixels from the wrong one cannot pass. The PNG holds 12288 bytes of noise
// that do not compress, which pushes its Base64 past 4096 characters and makes the direct case
// arrive in several chunks.
std::vector<MediumCase> medium_cases() {
  const Bytes rgba = noise(64, 48, 4, 1);
  const Bytes png_file = png(64, 48, rgba);
  const Bytes rgb = noise(33, 21, 3, 2);
  const Bytes small = noise(12, 7, 4, 3);
  std::vector<MediumCase> cases;
  for (const Medium m :
       {Medium::Direct, Medium::File, Medium::TemporaryFile, Medium::SharedMemory}) {
    const std::string tag = m == Medium::Direct          ? "t=d"
                            : m == Medium::File          ? "t=f"
                            : m == Medium::TemporaryFile ? "t=t"
                                                         : "t=s";
    cases.push_back({tag + " png", m, "f=100", png_file, 64, 48, rgba});
    cases.push_back({tag + " rgb", m, "f=24,s=33,v=21", rgb, 33, 21, rgb_to_rgba(rgb)});
    // The payload is already RGBA, so the stored pixels must equal it byte for byte.
    cases.push_back({tag + " rgba", m, "f=32,s=12,v=7", small, 12, 7, small});
    cases.push_back(
        {tag + " rgb deflated", m, "f=24,s=33,v=21,o=z", zlib(rgb), 33, 21, rgb_to_rgba(rgb)});
  }
  return cases;
}

// Sends each case to a fresh terminal, so the id assigned to image number 7 is 1 every time. C=1
// leaves the cursor where it was, and the checks cover the answer, the stored pixels, the cells,
// the placement and what became of the source.
TEST_F(KittyMedia, EveryMediumStoresThePixelsAndPlacesThemOverTheirCells) {
  for (const auto& c : medium_cases()) {
    SCOPED_TRACE(c.name);
    KittyTerminal k;
    std::string control = "a=T,I=7,C=1," + c.format_keys;
    std::string path;
    std::string shm;
    if (c.medium == Medium::Direct) {
      control += ",t=d";
      // Cursor positions in the escape sequence count from 1, so 2;3 is row 1, column 2 in the
      // zero-based checks below.
      k.feed("\x1b[2;3H" + client_transmission(control, c.payload));
    } else if (c.medium == Medium::SharedMemory) {
      shm = make_shm(c.payload);
      ASSERT_FALSE(shm.empty());
      control += ",t=s,S=" + std::to_string(c.payload.size());
      // For shared memory and files the payload is the Base64 of the name, not of the pixels; S
      // carries the byte count.
      k.feed("\x1b[2;3H" + apc(control, b64(Bytes(shm.begin(), shm.end()))));
    } else {
      const bool temporary = c.medium == Medium::TemporaryFile;
      // The marker in the name is needed for the terminal to delete a t=t file; without it the
      // file would be read and kept.
      path = dir.write(temporary ? "img-tty-graphics-protocol.bin" : "img.bin", c.payload);
      control += temporary ? ",t=t" : ",t=f";
      k.feed("\x1b[2;3H" + apc(control, b64(Bytes(path.begin(), path.end()))));
    }
    EXPECT_EQ(k.answers(), "\x1b_GI=7,i=1;OK\x1b\\");
    const StoredPixels stored = stored_pixels(k.kitty(), 1);
    EXPECT_EQ(stored.width, c.width);
    EXPECT_EQ(stored.height, c.height);
    EXPECT_TRUE(stored.rgba == c.rgba);
    // Cells are 10x20 pixels; the cursor stood on row 1, column 2.
    const std::size_t cols = (c.width + 9) / 10;
    // Both counts round up, since a partly covered cell still shows a tile: 64x48 pixels take 7
    // columns and 3 rows, 33x21 take 4 and 2, 12x7 take 2 and 1.
    const std::size_t rows = (c.height + 19) / 20;
    EXPECT_EQ(cells_showing(k.state(), 1), rectangle(1, 2, rows, cols));
    // The command carries no placement id, so the key holds the image id alone.
    const auto& placement = k.kitty().placements.at(KittyPlacementKey{1, std::nullopt});
    EXPECT_EQ(placement.cols, cols);
    EXPECT_EQ(placement.rows, rows);
    if (c.medium == Medium::File) {
      EXPECT_TRUE(fs::exists(path)) << "a plain file stays";
    } else if (c.medium == Medium::TemporaryFile) {
      EXPECT_FALSE(fs::exists(path)) << "consumed";
    } else if (c.medium == Medium::SharedMemory) {
      EXPECT_FALSE(shm_exists(shm)) << "unlinked";
    }
  }
}

// Runs all queries through one terminal; answers() returns just what is new since its last call,
// so each check sees one reply. A query reads its medium like a transmission, which is why the
// temporary file and the shared-memory object are gone afterwards although no image is stored.
TEST_F(KittyMedia, QueriesAnswerForEveryMediumAndConsumeWhatTheyRead) {
  KittyTerminal k;
  // One RGB pixel: s=1, v=1 and f=24 call for exactly three bytes.
  const Bytes pixel = {1, 2, 3};
  k.feed(apc("a=q,i=31,s=1,v=1,t=d,f=24", b64(pixel)));
  EXPECT_EQ(k.answers(), "\x1b_Gi=31;OK\x1b\\");

  const std::string file = dir.write("probe.rgb", pixel);
  k.feed(apc("a=q,i=32,s=1,v=1,t=f,f=24", b64(Bytes(file.begin(), file.end()))));
  EXPECT_EQ(k.answers(), "\x1b_Gi=32;OK\x1b\\");
  EXPECT_TRUE(fs::exists(file));

  const std::string temporary = dir.write("probe-tty-graphics-protocol.rgb", pixel);
  k.feed(apc("a=q,i=33,s=1,v=1,t=t,f=24", b64(Bytes(temporary.begin(), temporary.end()))));
  EXPECT_EQ(k.answers(), "\x1b_Gi=33;OK\x1b\\");
  EXPECT_FALSE(fs::exists(temporary));

  const std::string shm = make_shm(pixel);
  k.feed(apc("a=q,i=34,s=1,v=1,t=s,f=24", b64(Bytes(shm.begin(), shm.end()))));
  EXPECT_EQ(k.answers(), "\x1b_Gi=34;OK\x1b\\");
  EXPECT_FALSE(shm_exists(shm));

  const std::string missing = "/tondrel-kitty-test-missing";
  k.feed(apc("a=q,i=35,t=s", b64(Bytes(missing.begin(), missing.end()))));
  // The kind of failure, never the name the program gave.
  EXPECT_EQ(k.answers(), "\x1b_Gi=35;ERROR:No such file or directory\x1b\\");
  EXPECT_TRUE(k.kitty().id_to_data.empty()) << "queries store nothing";
}

// Failing the removal rule must not fail the transmission: the pixels are stored in both cases and
// only the deletion is withheld.
TEST_F(KittyMedia, TemporaryFilesOutsideTheRuleAreReadAndKept) {
  KittyTerminal k;
  const Bytes pixel = {9, 9, 9, 255};
  // No protocol marker in the name.
  const std::string plain = dir.write("plain.rgba", pixel);
  k.feed(apc("a=t,i=1,s=1,v=1,f=32,t=t", b64(Bytes(plain.begin(), plain.end()))));
  EXPECT_EQ(stored_pixels(k.kitty(), 1).rgba, pixel);
  EXPECT_TRUE(fs::exists(plain));
  EXPECT_TRUE(logged("isn't in a known temporary directory; won't try to remove it"));
  // A parent-directory component never qualifies.
  const std::string marked = dir.write("x-tty-graphics-protocol.rgba", pixel);
  // Names the same file as `marked` by leaving the directory and entering it again, as in
  // /tmp/D/../D/x. Marker and leading directory both fit, so the parent component alone is what
  // keeps the file.
  const std::string dotted = dir.path() + "/../" + fs::path(dir.path()).filename().string() +
                             "/x-tty-graphics-protocol.rgba";
  k.feed(apc("a=t,i=2,s=1,v=1,f=32,t=t", b64(Bytes(dotted.begin(), dotted.end()))));
  EXPECT_EQ(stored_pixels(k.kitty(), 2).rgba, pixel);
  EXPECT_TRUE(fs::exists(marked));
}

// Sends one file twice and changes only the configured directory in between. The first round has
// to leave the file in place, or the second would have nothing to read. The terminal shares the
// config object, so the new value applies without building another terminal.
TEST_F(KittyMedia, TheConfiguredTemporaryDirectoryQualifiesForRemoval) {
  // A directory under the working directory, outside the fixed temporary ones.
  std::string pattern = (fs::current_path() / "kitty-user-tmp-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) GTEST_SKIP() << "cannot write the working directory";
  const std::string user_tmp = pattern;
  // Under one of these the file would qualify whatever the configuration says, and the first half
  // of the test could not hold. The directory is removed before the skip because GTEST_SKIP
  // returns from the test.
  for (const char* fixed : {"/tmp", "/var/tmp", "/dev/shm"}) {
    if (user_tmp.starts_with(fixed)) {
      fs::remove_all(user_tmp);
      GTEST_SKIP() << "the working directory is a temporary directory";
    }
  }
  const Bytes pixel = {9, 9, 9, 255};
  const std::string file = user_tmp + "/x-tty-graphics-protocol.rgba";
  // The unnamed stream closes at the end of this statement, so the bytes are in the file before
  // the terminal opens it.
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(pixel.data()), 4);
  const std::string name = b64(Bytes(file.begin(), file.end()));

  KittyTerminal k;
  k.config->temporary_dir = "/nonexistent-temporary-directory";
  k.feed(apc("a=t,i=1,s=1,v=1,f=32,t=t", name));
  EXPECT_EQ(stored_pixels(k.kitty(), 1).rgba, pixel);
  EXPECT_TRUE(fs::exists(file)) << "kept outside the temporary directories";

  k.config->temporary_dir = user_tmp;
  k.feed(apc("a=t,i=2,s=1,v=1,f=32,t=t", name));
  EXPECT_EQ(stored_pixels(k.kitty(), 2).rgba, pixel);
  EXPECT_FALSE(fs::exists(file)) << "deleted from the configured one";
  // No MediaDir owns this directory, so the test removes it itself.
  fs::remove_all(user_tmp);
}

// The refusal has to come before any read: a FIFO without a writer could block the terminal, and
// /dev/zero has no end. Each path is tried as a plain and as a temporary file, with a fresh
// terminal and an empty log each time.
TEST_F(KittyMedia, PathsThatAreNotRegularFilesAreRefusedAtOnce) {
  // The marker in the name makes the FIFO look like a removable temporary file, so its survival
  // under t=t shows that refusal comes before removal.
  const std::string fifo = dir.path() + "/pipe-tty-graphics-protocol";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string paths[] = {dir.path(), "/dev/zero", fifo};
  for (const std::string& path : paths) {
    for (const std::string medium : {"t=f", "t=t"}) {
      SCOPED_TRACE(path + " " + medium);
      test_support::CaptureLogger::instance().clear();
      KittyTerminal k;
      const std::string name = b64(Bytes(path.begin(), path.end()));
      // The log names the path, while the answer to the program gives only the reason.
      const std::string refusal = "kitty image file " + path + ": not a regular file";
      k.feed(apc("a=q,i=9," + medium, name));
      EXPECT_EQ(k.answers(), "\x1b_Gi=9;ERROR:not a regular file\x1b\\");
      k.feed(apc("a=T,I=4,s=1,v=1,f=32," + medium, name));
      EXPECT_EQ(k.answers(), "") << "failed transmissions are not answered";
      EXPECT_TRUE(
          logged("kitty_img: data should have been materialized in "
                 "coalesce_kitty_accumulation: " +
                 refusal));
      EXPECT_TRUE(k.kitty().id_to_data.empty());
      EXPECT_TRUE(fs::exists(path)) << "nothing refused is removed";
      // The terminal goes on as before; the failed transmission used no id.
      k.feed(apc("a=t,I=5,s=1,v=1,f=32", b64({1, 2, 3, 4})));
      EXPECT_EQ(k.answers(), "\x1b_GI=5,i=1;OK\x1b\\");
    }
  }
}

// Covers ranges outside the data, a file over the size limit, and images too large once decoded.
// Each case is sent as a query and then as a transmission, since the two report different
// failures.
TEST_F(KittyMedia, SizesBeyondTheLimitsAreRefused) {
  const std::string ten = dir.write("ten.bin", Bytes(10, 1));
  // 129 MiB without a single written block.
  const std::string sparse = dir.path() + "/sparse.bin";
  {
    const int fd = ::open(sparse.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    // Extending the file leaves a hole, so it costs no disk space. 129 * 1024 * 1024 is 135266304
    // bytes, one MiB over the limit of 134217728.
    ASSERT_EQ(::ftruncate(fd, off_t{129} * 1024 * 1024), 0);
    ::close(fd);
  }
  // There is no pixel data behind this header, so the refusal must rest on the claimed size: 20000
  // * 20000 * 4 bytes is 1.60 GB.
  const std::string huge_png = dir.write("huge.png", png_header(20000, 20000));
  // One MiB of zeros deflates to a tiny file, but a 10x10 RGBA image may inflate to no more than
  // 10 * 10 * 4 = 400 bytes.
  const std::string bomb = dir.write("bomb.z", zlib(Bytes(1 << 20, 0)));
  const std::string short_shm = make_shm(Bytes(10, 1));
  const auto name = [](const std::string& s) { return b64(Bytes(s.begin(), s.end())); };
  struct Case {
    std::string control;
    std::string payload;
    std::string message;  // of the transmit log; the query answers its last part
  };
  // The range cases ask for more than the ten bytes present: O=8 with S=4 would end at byte 12,
  // and S=11 is one too many. The last case sends four bytes but declares 10000x10000 pixels, so
  // the declared size decides.
  const Case cases[] = {
      {"t=f,S=4294967295,f=32,s=1,v=1", name(ten),
       "kitty image file " + ten + ": requested range exceeds the data size"},
      {"t=f,O=8,S=4,f=32,s=1,v=1", name(ten),
       "kitty image file " + ten + ": requested range exceeds the data size"},
      {"t=s,S=11,f=32,s=1,v=1", name(short_shm),
       "kitty image shared memory " + short_shm + ": requested range exceeds the data size"},
      {"t=f,f=32,s=1,v=1", name(sparse),
       "kitty image file " + sparse +
           ": image data of 135266304 bytes exceeds the limit of 134217728 bytes"},
      {"t=f,f=100", name(huge_png),
       "Ignoring image data for image with dimensions 20000x20000 because required RAM 1.60 GB "
       "> max allowed 100.00 MB"},
      {"t=f,f=32,s=10,v=10,o=z", name(bomb), "decompressing data: inflated data exceeds 400 bytes"},
      {"t=d,f=32,s=10000,v=10000", b64({1, 2, 3, 4}),
       "required RAM 400.00 MB > max allowed 100.00 MB"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.control);
    test_support::CaptureLogger::instance().clear();
    KittyTerminal k;
    // This prefix marks failures to read the medium, which a query reports. The other messages
    // arise in decoding or in the memory check, so those queries still answer OK.
    const bool load_error = c.message.starts_with("kitty image");
    k.feed(apc("a=q,i=3," + c.control, c.payload));
    // A query only loads; what it cannot load it reports.
    const std::string reason = c.message.substr(c.message.rfind(": ") + 2);
    EXPECT_EQ(k.answers(), load_error ? "\x1b_Gi=3;ERROR:" + reason + "\x1b\\"
                                      : std::string("\x1b_Gi=3;OK\x1b\\"));
    k.feed(apc("a=t,i=3," + c.control, c.payload));
    EXPECT_TRUE(logged(c.message));
    EXPECT_TRUE(k.kitty().id_to_data.empty());
  }
  EXPECT_TRUE(shm_exists(short_shm)) << "a failed read does not unlink";
  // The terminal left the object in place and MediaDir does not cover shared memory, so it would
  // outlive the test without this call.
  remove_shm(short_shm);
}

}  // namespace
}  // namespace term::kitty_testing
