/*
 * Feeds whole APC bodies to K::parse_apc and compares the result with command values built by
 * hand, so each test states both the accepted text and the exact value it must become. A body is a
 * "G", then key=value pairs split by commas, then optionally ";" and a payload. The tests move
 * from bodies that give nothing, through transmissions and number limits, to placements,
 * deletions, animation frames and file media. The last one checks how image data prints in debug
 * text. Nothing here opens a file or shared memory: paths are compared as decoded text.
 */
#include "escape-parser/kitty/kitty-image.h"

#include <gtest/gtest.h>

#include "escape-parser/base64/base64.h"

namespace escape_parser {
namespace {

using K = KittyImage;
using D = KittyImageDelete;
using V = KittyImageVerbosity;

// Builds the transmission expected when no other key is given. The payload stays as Base64 text,
// since parsing keeps direct data encoded; tests then set the fields that a body's keys should
// change.
KittyImageTransmit direct(std::string payload = "") {
  KittyImageTransmit t;
  t.data.value = KittyImageData::Direct{std::move(payload)};
  return t;
}

TEST(KittyImageParse, MalformedBodiesYieldNothing) {
  // One bad part rejects the whole body. Besides broken syntax (an empty pair after a comma, a key
  // without "="), the list holds unknown values of keys with a fixed set of choices, deletions
  // that lack a required key, such as d=p with x but no y, and payloads that fail decoding. "/w=="
  // is valid Base64 but decodes to the single byte 0xFF, which is not UTF-8.
  for (std::string_view body : {
           "", "G", "G;AAAA", "Ga=t,;AAAA", "Ga=t,,i=1", "H", "hello", "Gi", "Ga=t,f=64",
           "Ga=t,o=x", "Ga=t,o=zz", "Ga=t,m=2", "Ga=t,t=x", "Ga=t,t=dd", "Ga=x", "Ga=tt", "Ga=",
           "Ga=t,q=3", "Ga=t,q=00", "Ga=T,C=2", "Ga=p,C=x", "Ga=d,d=i", "Ga=d,d=r", "Ga=d,d=ii",
           "Ga=d,d=p,x=1", "Ga=d,d=q,x=1,y=2", "Ga=d,d=x", "Ga=d,d=z,z=abc", "Ga=f,X=2",
           "Ga=f,X=-1", "Ga=c,C=7", "Ga=t,t=f;!!!!", "Ga=t,t=f;/w==",
           "Ga=t\xff", "Ga=t;\xff",
       }) {
    EXPECT_EQ(K::parse_apc(body), std::nullopt) << body;
  }
}

TEST(KittyImageParse, Transmissions) {
  // With no "a" key the body counts as a transmission, and when a key is repeated the later value
  // wins: i=1,i=2 gives image 2.
  auto last_wins = direct();
  last_wins.image_id = 2;
  EXPECT_EQ(K::parse_apc("Gi=1,i=2"), (K{K::TransmitData{last_wins, V::Verbose}}));

  // a=T carries a placement as well as the data; without placement keys it equals a default
  // KittyImagePlacement.
  auto png = direct("AAAA");
  png.format = KittyImageFormat::Png;
  png.image_id = 3;
  EXPECT_EQ(K::parse_apc("Ga=T,f=100,i=3;AAAA"),
            (K{K::TransmitDataAndDisplay{png, KittyImagePlacement{}, V::Verbose}}));

  auto full = direct("AAAA");
  full.format = KittyImageFormat::Rgba;
  full.width = 10;
  full.height = 20;
  full.image_number = 7;
  full.compression = KittyImageCompression::Deflate;
  full.more_data_follows = true;
  // The unknown key zz is ignored rather than rejected, so programs may send keys this parser does
  // not know. "x=unused=x" shows that a second "=" belongs to the value and does not make the pair
  // malformed.
  EXPECT_EQ(K::parse_apc("Gf=32,s=10,v=20,I=7,o=z,m=1,q=1,zz=9,x=unused=x;AAAA"),
            (K{K::TransmitData{full, V::OnlyErrors}}));

  auto rgb = direct();
  rgb.format = KittyImageFormat::Rgb;
  EXPECT_EQ(K::parse_apc("Ga=t,f=24,q=2"), (K{K::TransmitData{rgb, V::Quiet}}));

  // The expected query is built from the transmission alone, although the body carries q=2.
  auto query = direct("AAAA");
  query.image_id = 1;
  EXPECT_EQ(K::parse_apc("Ga=q,q=2,i=1;AAAA"), (K{K::Query{query}}));
}

TEST(KittyImageParse, Numbers) {
  struct Case {
    std::string_view value;
    std::optional<std::uint32_t> expected;
  };
  // A number that cannot be read leaves its field unset and the command still parses, unlike the
  // bad choices in MalformedBodiesYieldNothing. The limit is that of 32 unsigned bits: 4294967295
  // fits and 4294967296 does not. Length alone is no reason to refuse, so a long run of leading
  // zeros still gives 42.
  for (const Case& c : {Case{"abc", std::nullopt}, Case{"+7", 7u}, Case{"-1", std::nullopt},
                        Case{"", std::nullopt}, Case{"+", std::nullopt}, Case{"1 ", std::nullopt},
                        Case{"4294967295", 4294967295u}, Case{"4294967296", std::nullopt},
                        Case{"000000000000000000042", 42u}}) {
    auto parsed = K::parse_apc("Ga=t,i=" + std::string(c.value));
    ASSERT_TRUE(parsed.has_value()) << c.value;
    EXPECT_EQ(std::get<K::TransmitData>(parsed->command).transmit.image_id, c.expected) << c.value;
  }
  struct SignedCase {
    std::string_view value;
    std::optional<std::int32_t> expected;
  };
  // z is signed, so the range is that of int32: -2147483648 is its lowest value, while 2147483648
  // lies one above the highest and leaves the field unset.
  for (const SignedCase& c : {SignedCase{"-5", -5}, SignedCase{"+5", 5},
                              SignedCase{"-2147483648", INT32_MIN},
                              SignedCase{"2147483648", std::nullopt}, SignedCase{"--1", std::nullopt}}) {
    auto parsed = K::parse_apc("Ga=p,z=" + std::string(c.value));
    ASSERT_TRUE(parsed.has_value()) << c.value;
    EXPECT_EQ(std::get<K::Display>(parsed->command).placement.z_index, c.expected) << c.value;
  }
}

TEST(KittyImageParse, Placements) {
  // Every field gets a different number, so two keys swapped in the parser would show up as a
  // mismatch.
  KittyImagePlacement p;
  p.x = 1;
  p.y = 2;
  p.w = 3;
  p.h = 4;
  p.x_offset = 5;
  p.y_offset = 6;
  p.columns = 7;
  p.rows = 8;
  p.do_not_move_cursor = true;
  p.placement_id = 9;
  p.z_index = -10;
  EXPECT_EQ(K::parse_apc("Ga=p,i=11,I=12,x=1,y=2,w=3,h=4,X=5,Y=6,c=7,r=8,C=1,p=9,z=-10"),
            (K{K::Display{11u, 12u, p, V::Verbose}}));
  EXPECT_EQ(K::parse_apc("Ga=p"), (K{K::Display{std::nullopt, std::nullopt, {}, V::Verbose}}));
}

TEST(KittyImageParse, Deletions) {
  struct Case {
    std::string_view body;
    KittyImageDelete expected;
  };
  // The case of the d letter sets the last flag: lower case gives false, upper case true, and a
  // missing d acts like lower-case "a". A required number must be present, but an unreadable
  // optional one is dropped, so d=N,I=4,p=x still deletes by number with no placement.
  for (const Case& c : {
           Case{"Ga=d", {D::All{false}}},
           Case{"Ga=d,d=A", {D::All{true}}},
           Case{"Ga=d,d=I,i=5", {D::ByImageId{5, std::nullopt, true}}},
           Case{"Ga=d,d=i,i=5,p=2", {D::ByImageId{5, 2u, false}}},
           Case{"Ga=d,d=n,I=4", {D::ByImageNumber{4, std::nullopt, false}}},
           Case{"Ga=d,d=N,I=4,p=x", {D::ByImageNumber{4, std::nullopt, true}}},
           Case{"Ga=d,d=c", {D::AtCursorPosition{false}}},
           Case{"Ga=d,d=F", {D::AnimationFrames{true}}},
           Case{"Ga=d,d=p,x=1,y=2", {D::DeleteAt{1, 2, false}}},
           Case{"Ga=d,d=Q,x=1,y=2,z=-3", {D::DeleteAtZ{1, 2, -3, true}}},
           Case{"Ga=d,d=x,x=4", {D::DeleteColumn{4, false}}},
           Case{"Ga=d,d=Y,y=5", {D::DeleteRow{5, true}}},
           Case{"Ga=d,d=z,z=-6", {D::DeleteZ{-6, false}}},
       }) {
    auto parsed = K::parse_apc(c.body);
    ASSERT_TRUE(parsed.has_value()) << c.body;
    const auto& del = std::get<K::Delete>(parsed->command);
    EXPECT_EQ(del.what, c.expected) << c.body;
    EXPECT_EQ(del.verbosity, V::Verbose);
  }
  // delete_data() must report the flag of whichever alternative is held; here the upper-case Z
  // makes it true.
  EXPECT_TRUE(std::get<K::Delete>(K::parse_apc("Ga=d,d=Z,z=1")->command).what.delete_data());
}

TEST(KittyImageParse, Frames) {
  // Zero in c, r and Z counts as not given, so the frame must equal a default one.
  auto parsed = K::parse_apc("Ga=f,c=0,r=0,Z=0;AAAA");
  ASSERT_TRUE(parsed.has_value());
  const auto& frame = std::get<K::TransmitFrame>(parsed->command);
  EXPECT_EQ(frame.frame, KittyImageFrame{});
  EXPECT_EQ(frame.transmit, direct("AAAA"));

  // In a frame, c and r name the base frame and the frame number, whereas in a placement they are
  // columns and rows. The background 4278190335 is above the int32 maximum, so it must be read as
  // an unsigned number.
  KittyImageFrame f;
  f.x = 1;
  f.y = 2;
  f.base_frame = 3;
  f.frame_number = 4;
  f.duration_ms = 5;
  f.composition_mode = KittyFrameCompositionMode::Overwrite;
  f.background_pixel = 4278190335u;
  EXPECT_EQ(std::get<K::TransmitFrame>(
                K::parse_apc("Ga=f,x=1,y=2,c=3,r=4,Z=5,X=1,Y=4278190335,q=1")->command),
            (K::TransmitFrame{direct(), f, V::OnlyErrors}));
  // An unparsable mode counts as alpha blending.
  EXPECT_EQ(std::get<K::TransmitFrame>(K::parse_apc("Ga=f,X=x")->command).frame.composition_mode,
            KittyFrameCompositionMode::AlphaBlending);

  // Composing gives the same letters yet another meaning: c is the target frame, r the source
  // frame, and X and Y the source position. The composition mode comes from C here, not from X as
  // in a frame transmission.
  KittyImageFrameCompose c;
  c.image_id = 1;
  c.image_number = 2;
  c.target_frame = 3;
  c.source_frame = 4;
  c.x = 5;
  c.y = 6;
  c.w = 7;
  c.h = 8;
  c.src_x = 9;
  c.src_y = 10;
  c.composition_mode = KittyFrameCompositionMode::Overwrite;
  EXPECT_EQ(K::parse_apc("Ga=c,i=1,I=2,c=3,r=4,x=5,y=6,w=7,h=8,X=9,Y=10,C=1"),
            (K{K::ComposeFrame{c, V::Verbose}}));
  EXPECT_EQ(std::get<K::ComposeFrame>(K::parse_apc("Ga=c,c=0,r=0")->command).frame,
            KittyImageFrameCompose{});
}

TEST(KittyImageParse, FileMedia) {
  // For these media the payload is the Base64 of a path or name, and the parser decodes it, unlike
  // direct data.
  const std::string path = base64_encode("/tmp/x.png");
  struct Case {
    std::string body;
    KittyImageData expected;
  };
  // O and S become the offset and size of the range to read. An unreadable S is dropped like any
  // other number, leaving the size unset.
  for (const Case& c : {
           Case{"Ga=t,t=f;" + path, {KittyImageData::File{"/tmp/x.png", std::nullopt, std::nullopt}}},
           Case{"Ga=t,t=t,O=10,S=4;" + path, {KittyImageData::TemporaryFile{"/tmp/x.png", 10u, 4u}}},
           Case{"Ga=t,t=s,S=x;" + base64_encode("kitty-shm"),
                {KittyImageData::SharedMem{"kitty-shm", std::nullopt, std::nullopt}}},
       }) {
    auto parsed = K::parse_apc(c.body);
    ASSERT_TRUE(parsed.has_value()) << c.body;
    EXPECT_EQ(std::get<K::TransmitData>(parsed->command).transmit.data, c.expected);
  }
  // A decoded path must be UTF-8.
  EXPECT_EQ(K::parse_apc("Ga=t,t=f;" + base64_encode("/tmp/\xff")), std::nullopt);
}

TEST(KittyImageParse, DebugFormsHideDirectData) {
  // The count is that of the stored bytes: "AAAA" reports 4, its encoded length, not the 3 bytes
  // it decodes to.
  EXPECT_EQ(KittyImageData{KittyImageData::Direct{"AAAA"}}.debug_string(), "Direct(4 bytes of data)");
  EXPECT_EQ((KittyImageData{KittyImageData::DirectBin{{1, 2, 3}}}.debug_string()),
            "DirectBin(3 bytes of data)");
  EXPECT_EQ((KittyImageData{KittyImageData::File{"/tmp/x", 1u, std::nullopt}}.debug_string()),
            "File { path: \"/tmp/x\", data_offset: Some(1), data_size: None }");
  EXPECT_EQ((KittyImageData{KittyImageData::SharedMem{"m", std::nullopt, 2u}}.debug_string()),
            "SharedMem { name: \"m\", data_offset: None, data_size: Some(2) }");
}

}  // namespace
}  // namespace escape_parser
