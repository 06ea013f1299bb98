// Session and control payloads and the cursor record, byte by byte.

#include "codec/payloads/session-payloads.h"

#include <gtest/gtest.h>

#include "codec/payloads/cursor-payloads.h"
#include "codec/tests/wire-test-support.h"

namespace codec {
namespace {

using testing::refusal;
using testing::wire_case;
using Time = mux::ClientInfo::Time;

Time at(std::int64_t seconds) { return Time(std::chrono::seconds(seconds)); }

mux::ClientInfo client_at(Time connected) {
  mux::ClientInfo info;
  info.client_id = std::make_shared<const mux::ClientId>(mux::ClientId{"h", "u", 1, 2, 3, {}});
  info.connected_at = connected;
  info.last_input = at(0);
  return info;
}

TEST(SessionPayloads, RecordsHaveTheirBytes) {
  testing::check_wire_cases({
      wire_case("error reason", ErrorResponse{"abc"}, "03 61 62 63"),
      wire_case("no clients", GetClientListResponse{}, "00"),
      wire_case("liveness", LivenessResponse{300, true}, "AC 02 01"),
      wire_case("client id without agent", mux::ClientId{"h", "u", 7, 1, 2, std::nullopt},
                "01 68 01 75 07 01 02 00"),
      wire_case("version", GetCodecVersionResponse{46, "v", "/x", std::nullopt}, "2E 01 76 02 2F 78 00"),
      wire_case("connected at 0", client_at(at(0)), "01 68 01 75 01 02 03 00 00 00 00 00"),
      wire_case("connected at -1", client_at(at(-1)), "01 68 01 75 01 02 03 00 7F 00 00 00"),
      wire_case("cursor 0, -1", mux::StableCursorPosition{0, -1, surface::CursorShape::Default,
                                                          surface::CursorVisibility::Visible},
                "00 7F 00 01"),
      wire_case("cursor 300, 64", mux::StableCursorPosition{300, 64, surface::CursorShape::SteadyBar,
                                                            surface::CursorVisibility::Hidden},
                "AC 02 C0 00 06 00"),
  });
}

TEST(SessionPayloads, TimestampsNameDatesInTheirYearRange) {
  struct Case {
    std::int64_t seconds;
    std::string text;  // the decoded time, or the error
  };
  const std::vector<Case> cases{
      {0, "1970-01-01T00:00:00Z"},
      {-1, "1969-12-31T23:59:59Z"},
      {86400, "1970-01-02T00:00:00Z"},
      {8210266876799, "262142-12-31T23:59:59Z"},
      {8210266876800, "value is not a legal timestamp: 8210266876800"},
      {-8334601228800, "-262143-01-01T00:00:00Z"},
      {-8334601228801, "value is not a legal timestamp: -8334601228801"},
  };
  for (const Case& c : cases) {
    PayloadWriter out;
    out.write_i64(c.seconds);
    auto bytes = out.take_bytes();
    PayloadReader in(bytes);
    auto time = decode_value<Time>(in);
    EXPECT_EQ(time ? to_text(*time) : time.error().text(), c.text) << c.seconds;
  }
  // The fraction is not sent: half a second before 1970 is -1.
  EXPECT_EQ(testing::to_hex(testing::encode_bytes(Time(std::chrono::milliseconds(-500)))), "7F");
  EXPECT_EQ(to_text(Time(std::chrono::milliseconds(1500))), "1970-01-01T00:00:01.5Z");
}

TEST(SessionPayloads, MalformedRecordsAreRefused) {
  testing::check_refusals({
      refusal<SetClientId>("is_proxy 2", "01 68 01 75 01 02 03 00 02", "Invalid Bool Encoding"),
      refusal<mux::ClientId>("pid 2^32", "01 68 01 75 80 80 80 80 10", "NumberOutOfRange"),
      refusal<mux::StableCursorPosition>("visibility 2", "00 00 00 02",
                                         "invalid value: integer `2`, expected variant index 0 <= i < 2"),
      refusal<mux::StableCursorPosition>("shape 7", "00 00 07 00",
                                         "invalid value: integer `7`, expected variant index 0 <= i < 7"),
      refusal<mux::StableCursorPosition>("shape 2^32", "00 00 80 80 80 80 10 00", "NumberOutOfRange"),
  });
}

TEST(SessionPayloads, UnitRecordsReadNothing) {
  const std::vector<std::uint8_t> stray = testing::hex("01 02 03");
  PayloadReader in(stray);
  EXPECT_TRUE(decode_value<Ping>(in));
  EXPECT_TRUE(decode_value<GetClientList>(in));
  EXPECT_EQ(in.read_byte(), 1);
  EXPECT_TRUE(testing::encode_bytes(GetTlsCreds{}).empty());
}

}  // namespace
}  // namespace codec
