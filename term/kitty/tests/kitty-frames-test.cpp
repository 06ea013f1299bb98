/*
 * Drives a test terminal with kitty graphics commands and checks how frames are added, edited and
 * composed. Each test starts from SetUp, which clears the captured log and transmits image 1 as a
 * single 10 x 10 frame. Commands go in through k.feed, and results are read back from the stored
 * image data, the answers sent to the client and the log. Frame numbers in commands count from 1,
 * while the frames vector counts from 0, so frame 2 is frames[1].
 */
#include <gtest/gtest.h>

#include "term/kitty/tests/kitty-test-support.h"
#include "test-support/capture-logger.h"

namespace term::kitty_testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Looks at records of every level since the last clear, so a message from an earlier command in
// the same test also matches.
bool logged_frame_message(std::string_view needle) {
  for (const auto& r : test_support::CaptureLogger::instance().records()) {
    if (r.message.find(needle) != std::string::npos) return true;
  }
  return false;
}

// The command itself is traced on arrival; only error records count here.
bool logged_error(std::string_view needle) {
  for (const auto& r : test_support::CaptureLogger::instance().records()) {
    if (r.level == logging::Level::Error && r.message.find(needle) != std::string::npos) {
      return true;
    }
  }
  return false;
}

class KittyFrames : public ::testing::Test {
 protected:
  void SetUp() override {
    test_support::CaptureLogger::instance().clear();
    k.feed(apc("a=t,f=32,s=10,v=10,i=1", b64(original)));
  }
  // Returns a copy, so tests can go on feeding commands while they hold it. An image that is not
  // an animation gives an empty value, which the frame count checks then catch; an unknown id
  // throws from at().
  cell::AnimRgba8 anim(std::uint32_t id = 1) {
    auto locked = k.kitty().id_to_data.at(id)->data();
    const auto* a = locked->get_if<cell::AnimRgba8>();
    return a ? *a : cell::AnimRgba8{};
  }
  bool is_single(std::uint32_t id = 1) {
    auto locked = k.kitty().id_to_data.at(id)->data();
    return locked->get_if<cell::Rgba8>() != nullptr;
  }
  const Bytes original = solid(10, 10, {200, 100, 50, 255});
  const std::string rect = b64(solid(2, 2, {1, 2, 3, 255}));
  KittyTerminal k;
};

TEST_F(KittyFrames, QueryAnswersOkOrTheLoadError) {
  k.feed(apc("a=q,i=1", b64({1, 2, 3})));
  EXPECT_EQ(k.answers(), "\x1b_Gi=1;OK\x1b\\");
  // q=2 does not silence a query: the load error is still answered. For a frame transmission the
  // same key does suppress the answer, as UnknownImageAnswersEnoent shows.
  k.feed(apc("a=q,i=1,q=2", "!!!!"));
  const std::string answer = k.answers();
  EXPECT_TRUE(answer.starts_with("\x1b_Gi=1;ERROR:base64 decode: ")) << answer;
}

TEST_F(KittyFrames, NewFrameTurnsASingleImageIntoAnAnimation) {
  k.feed(apc("a=f,i=1,f=32,s=2,v=2", rect));
  const auto a = anim();
  ASSERT_EQ(a.frames.size(), 2u);
  EXPECT_EQ(a.frames[0], original);
  EXPECT_EQ(a.durations[0], cell::FrameDuration{});
  EXPECT_EQ(a.durations[1], cell::FrameDuration::from_millis(40));
  // The new frame starts fully transparent rather than as a copy of frame 1, so outside the 2 x 2
  // rectangle at the origin all bytes stay 0.
  Bytes expected(400, 0);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 2; ++x) {
      const std::size_t at = (y * 10 + x) * 4;
      expected[at] = 1;
      expected[at + 1] = 2;
      expected[at + 2] = 3;
      expected[at + 3] = 255;
    }
  }
  EXPECT_EQ(a.frames[1], expected);
  // Both frames count in full: 2 * 10 * 10 * 4 = 800 bytes, although only four pixels were sent
  // for the second.
  EXPECT_EQ(k.kitty().used_memory, 800u);
}

TEST_F(KittyFrames, EditingFrameOneInPlaceKeepsASingleImage) {
  // r=1 edits the existing frame instead of adding one. Placed at (8, 8), the rectangle covers the
  // bottom right corner up to (9, 9), and the first pixel keeps its old red of 200.
  k.feed(apc("a=f,i=1,r=1,f=32,s=2,v=2,x=8,y=8", rect));
  ASSERT_TRUE(is_single());
  const Bytes pixels = k.pixels(1);
  EXPECT_EQ(pixels[(9 * 10 + 9) * 4], 1);
  EXPECT_EQ(pixels[0], 200);
  k.feed(apc("a=f,i=1,r=3,f=32,s=2,v=2", rect));
  EXPECT_TRUE(logged_frame_message("attempted to edit frame 3 but there is only a single frame"));
  EXPECT_TRUE(is_single());
}

TEST_F(KittyFrames, FrameRangeErrors) {
  k.feed(apc("a=f,i=1,f=32,s=2,v=2", rect));
  k.feed(apc("a=f,i=1,f=32,s=2,v=2", rect));
  // One original and two additions make three frames, hence the range 1-3 in the messages. The
  // final count shows that neither failing command added a frame.
  ASSERT_EQ(anim().frames.size(), 3u);
  k.feed(apc("a=f,i=1,c=5,f=32,s=2,v=2", rect));
  EXPECT_TRUE(logged_frame_message("attempted to copy frame 5 which is outside range 1-3"));
  k.feed(apc("a=f,i=1,r=7,f=32,s=2,v=2", rect));
  EXPECT_TRUE(logged_frame_message("attempted to edit frame 7 which is outside range 1-3"));
  EXPECT_TRUE(logged_frame_message("while handling KittyImage::TransmitFrame"));
  EXPECT_EQ(anim().frames.size(), 3u);
}

TEST_F(KittyFrames, UnknownImageAnswersEnoent) {
  k.feed(apc("a=f,i=99,f=32,s=2,v=2", rect));
  EXPECT_EQ(k.answers(), "\x1b_Gi=99;ENOENT\x1b\\");
  EXPECT_TRUE(logged_frame_message("no matching image id 99 in id_to_data for image_number None"));
  k.feed(apc("a=f,i=99,q=2,f=32,s=2,v=2", rect));
  EXPECT_EQ(k.answers(), "");
}

TEST_F(KittyFrames, ComposeOnASingleImage) {
  // For a=c, r names the source frame and c the target, as the logged src_frame=2 target_frame=1
  // below confirms. Composing the only frame onto itself succeeds and changes nothing.
  k.feed(apc("a=c,i=1,r=1,c=1"));
  EXPECT_EQ(k.pixels(1), original);
  EXPECT_FALSE(logged_error("ComposeFrame"));
  k.feed(apc("a=c,i=1,r=2,c=1"));
  EXPECT_TRUE(logged_frame_message("src_frame=2 target_frame=1 but there is only a single frame"));
  k.feed(apc("a=c,i=1"));
  EXPECT_EQ(k.answers(), "\x1b_Gi=1;ENOENT\x1b\\");
  EXPECT_TRUE(logged_frame_message("missing source frame"));
  // An image addressed by number is answered with I= rather than i=, so the client can match the
  // reply to its command.
  k.feed(apc("a=c,I=4,r=1,c=1"));
  EXPECT_EQ(k.answers(), "\x1b_GI=4;ENOENT\x1b\\");
}

TEST_F(KittyFrames, ComposeCopiesBetweenFrames) {
  k.feed(apc("a=f,i=1,f=32,s=2,v=2", rect));  // frame 2: mostly transparent
  // X and Y give the corner read in the source, x and y the corner written in the target. The 3 x
  // 3 block fills columns and rows 1 to 3 of frame 2, so (1, 1) becomes 200 and (4, 4) stays 0.
  k.feed(apc("a=c,i=1,r=1,c=2,X=4,Y=4,w=3,h=3,x=1,y=1,C=1"));
  auto a = anim();
  ASSERT_EQ(a.frames.size(), 2u);
  EXPECT_EQ(a.frames[1][(1 * 10 + 1) * 4], 200);
  EXPECT_EQ(a.frames[1][(4 * 10 + 4) * 4], 0);
  // A source beyond the frame copies nothing and is no error.
  test_support::CaptureLogger::instance().clear();
  k.feed(apc("a=c,i=1,r=2,c=1,X=20"));
  EXPECT_FALSE(logged_error("ComposeFrame"));
  k.feed(apc("a=c,i=1,r=1,c=3"));
  EXPECT_TRUE(logged_frame_message("target_frame 3 is out of range"));
}

// Image 2 arrives after the edit with the bytes image 1 had before it. If stored data were looked
// up by its original content, the edited pixels could come back here.
TEST_F(KittyFrames, EditingDoesNotChangeLaterCopiesOfTheSameBytes) {
  k.feed(apc("a=f,i=1,r=1,f=32,s=2,v=2", rect));
  k.feed(apc("a=t,f=32,s=10,v=10,i=2", b64(original)));
  EXPECT_EQ(k.pixels(2), original);
  EXPECT_NE(k.pixels(1), original);
}

// The opposite order: both ids already hold equal bytes when one is edited, so an edit must not
// write into data shared between them.
TEST_F(KittyFrames, EditingLeavesOtherIdsWithTheSameBytesAlone) {
  k.feed(apc("a=t,f=32,s=10,v=10,i=2", b64(original)));
  k.feed(apc("a=f,i=1,r=1,f=32,s=2,v=2", rect));
  EXPECT_EQ(k.pixels(2), original);
  EXPECT_NE(k.pixels(1), original);
}

TEST_F(KittyFrames, PlacedTilesSeeTheEdit) {
  // The image is placed before the edit and not placed again, so the cell must reach the current
  // pixels rather than a snapshot taken at placement.
  k.feed(apc("a=p,i=1"));
  k.feed(apc("a=f,i=1,r=1,f=32,s=2,v=2", rect));
  auto images = k.t.cell_attrs(0, 0).images();
  ASSERT_TRUE(images);
  auto locked = images->front().data->data();
  EXPECT_EQ(locked->get_if<cell::Rgba8>()->data[0], 1);
}

}  // namespace
}  // namespace term::kitty_testing
