// The listings and the credentials.

#include "cli/commands/listing.h"

#include <unistd.h>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <sstream>

#include "cli/commands/pane-walk.h"
#include "codec/frame/frame.h"
#include "codec/pdu/pdu.h"
#include "vantile/line-editor/tabout.h"

namespace cli {
namespace {

using Json = nlohmann::ordered_json;

constexpr std::array<std::string_view, 7> kCursorShapes{
    "Default", "BlinkingBlock", "SteadyBlock", "BlinkingUnderline",
    "SteadyUnderline", "BlinkingBar", "SteadyBar"};

std::int64_t saturating_sub(std::int64_t a, std::int64_t b) {
  std::int64_t out = 0;
  if (__builtin_sub_overflow(a, b, &out)) return b < 0 ? INT64_MAX : INT64_MIN;
  return out;
}

struct ListedPane {
  const mux::PaneEntry* entry;
  std::string tab_title;
  std::string window_title;

  std::string cwd() const { return entry->working_dir ? std::string(entry->working_dir->as_str()) : ""; }

  Json json() const {
    const mux::PaneEntry& e = *entry;
    Json size = Json::object();
    size["rows"] = e.size.rows;
    size["cols"] = e.size.cols;
    size["pixel_width"] = e.size.pixel_width;
    size["pixel_height"] = e.size.pixel_height;
    size["dpi"] = e.size.dpi;
    Json out = Json::object();
    out["window_id"] = e.window_id;
    out["tab_id"] = e.tab_id;
    out["pane_id"] = e.pane_id;
    out["workspace"] = e.workspace;
    out["size"] = std::move(size);
    out["title"] = e.title;
    out["cwd"] = cwd();
    out["cursor_x"] = e.cursor_pos.x;
    // The cursor row relative to the screen; a cursor above it reads as 0.
    const std::int64_t row = saturating_sub(e.cursor_pos.y, e.physical_top);
    out["cursor_y"] = static_cast<std::uint64_t>(std::max<std::int64_t>(row, 0));
    const auto shape = static_cast<std::size_t>(e.cursor_pos.shape);
    out["cursor_shape"] = shape < kCursorShapes.size() ? kCursorShapes[shape] : "Default";
    out["cursor_visibility"] =
        e.cursor_pos.visibility == surface::CursorVisibility::Visible ? "Visible" : "Hidden";
    out["left_col"] = e.left_col;
    out["top_row"] = e.top_row;
    out["tab_title"] = tab_title;
    out["window_title"] = window_title;
    out["is_active"] = e.is_active_pane;
    out["is_zoomed"] = e.is_zoomed_pane;
    out["tty_name"] = e.tty_name ? Json(*e.tty_name) : Json(nullptr);
    return out;
  }
};

std::vector<ListedPane> listed_panes(const codec::ListPanesResponse& listing) {
  std::vector<ListedPane> out;
  const std::size_t tabs = std::min(listing.tabs.size(), listing.tab_titles.size());
  for (std::size_t i = 0; i < tabs; ++i) {
    std::vector<const mux::PaneEntry*> entries;
    walk_tree(listing.tabs[i], entries);
    for (const mux::PaneEntry* entry : entries) {
      auto window = listing.window_titles.find(entry->window_id);
      out.push_back({entry, listing.tab_titles[i],
                     window == listing.window_titles.end() ? std::string() : window->second});
    }
  }
  return out;
}

std::string table(std::span<const vantile::Column> columns,
                  const std::vector<std::vector<std::string>>& rows) {
  std::ostringstream out;
  (void)vantile::tabulate_output(columns, rows, out);
  return out.str();
}

std::string json_array(const std::vector<Json>& records) {
  Json array = Json::array();
  for (const auto& record : records) array.push_back(record);
  return array.dump(2) + "\n";
}

std::chrono::nanoseconds since(mux::ClientInfo::Time now, mux::ClientInfo::Time then) {
  using std::chrono::microseconds;
  const auto a = now.time_since_epoch().count();
  const auto b = then.time_since_epoch().count();
  std::int64_t micros = 0;
  if (__builtin_sub_overflow(a, b, &micros)) micros = b < 0 ? INT64_MAX : INT64_MIN;
  // Nanoseconds in 64 bits hold about 292 years either way.
  constexpr std::int64_t kLimit = INT64_MAX / 1000;
  micros = std::clamp<std::int64_t>(micros, -kLimit, kLimit);
  return std::chrono::duration_cast<std::chrono::nanoseconds>(microseconds(micros));
}

Json duration_json(std::chrono::nanoseconds elapsed) {
  if (elapsed.count() < 0) elapsed = std::chrono::nanoseconds(0);
  Json out = Json::object();
  out["secs"] = static_cast<std::uint64_t>(elapsed.count() / 1'000'000'000);
  out["nanos"] = static_cast<std::uint32_t>(elapsed.count() % 1'000'000'000);
  return out;
}

}  // namespace

std::string format_elapsed(std::chrono::nanoseconds elapsed) {
  const std::int64_t total = elapsed.count();
  if (total < 0) {
    const std::uint64_t magnitude = 0 - static_cast<std::uint64_t>(total);
    std::string fraction = fmt::format("{:09}", magnitude % 1'000'000'000);
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    return fmt::format("-PT{}{}{}S", magnitude / 1'000'000'000, fraction.empty() ? "" : ".", fraction);
  }
  std::uint64_t secs = static_cast<std::uint64_t>(total) / 1'000'000'000;
  std::uint64_t millis = (static_cast<std::uint64_t>(total) / 1'000'000) % 1000;
  if (secs >= 60) millis = 0;
  struct Unit {
    std::uint64_t seconds;
    std::string_view one;
    std::string_view many;
  };
  constexpr std::array<Unit, 6> kUnits{{{31'557'600, "year", "years"},
                                        {2'630'016, "month", "months"},
                                        {86'400, "day", "days"},
                                        {3'600, "h", "h"},
                                        {60, "m", "m"},
                                        {1, "s", "s"}}};
  std::string out;
  for (const Unit& unit : kUnits) {
    const std::uint64_t count = secs / unit.seconds;
    secs %= unit.seconds;
    if (count > 0) out += fmt::format("{}{}", count, count > 1 ? unit.many : unit.one);
  }
  if (millis > 0) out += fmt::format("{}ms", millis);
  return out.empty() ? "0s" : out;
}

std::string format_pane_listing(const codec::ListPanesResponse& listing, OutputFormat format) {
  const std::vector<ListedPane> panes = listed_panes(listing);
  if (format == OutputFormat::Json) {
    std::vector<Json> records;
    for (const auto& pane : panes) records.push_back(pane.json());
    return json_array(records);
  }
  using vantile::Alignment;
  const std::array<vantile::Column, 7> columns{{{"WINID", Alignment::Right},
                                                {"TABID", Alignment::Right},
                                                {"PANEID", Alignment::Right},
                                                {"WORKSPACE", Alignment::Left},
                                                {"SIZE", Alignment::Left},
                                                {"TITLE", Alignment::Left},
                                                {"CWD", Alignment::Left}}};
  std::vector<std::vector<std::string>> rows;
  for (const auto& pane : panes) {
    const mux::PaneEntry& e = *pane.entry;
    rows.push_back({std::to_string(e.window_id), std::to_string(e.tab_id), std::to_string(e.pane_id),
                    e.workspace, fmt::format("{}x{}", e.size.cols, e.size.rows), e.title, pane.cwd()});
  }
  return table(columns, rows);
}

std::string format_client_listing(const std::vector<mux::ClientInfo>& clients, OutputFormat format,
                                  mux::ClientInfo::Time now) {
  if (format == OutputFormat::Json) {
    std::vector<Json> records;
    for (const auto& info : clients) {
      const mux::ClientId empty_id;
      const mux::ClientId& id = info.client_id ? *info.client_id : empty_id;
      Json out = Json::object();
      out["username"] = id.username;
      out["hostname"] = id.hostname;
      out["pid"] = id.pid;
      out["connection_elapsed"] = duration_json(since(now, info.connected_at));
      out["idle_time"] = duration_json(since(now, info.last_input));
      out["workspace"] = info.active_workspace.value_or("");
      out["focused_pane_id"] = info.focused_pane_id ? Json(*info.focused_pane_id) : Json(nullptr);
      out["ssh_auth_sock"] = id.ssh_auth_sock ? Json(*id.ssh_auth_sock) : Json(nullptr);
      records.push_back(std::move(out));
    }
    return json_array(records);
  }
  using vantile::Alignment;
  const std::array<vantile::Column, 8> columns{{{"USER", Alignment::Left},
                                                {"HOST", Alignment::Left},
                                                {"PID", Alignment::Right},
                                                {"CONNECTED", Alignment::Left},
                                                {"IDLE", Alignment::Left},
                                                {"WORKSPACE", Alignment::Left},
                                                {"FOCUS", Alignment::Right},
                                                {"SSH_AUTH_SOCK", Alignment::Left}}};
  std::vector<std::vector<std::string>> rows;
  for (const auto& info : clients) {
    const mux::ClientId empty_id;
    const mux::ClientId& id = info.client_id ? *info.client_id : empty_id;
    rows.push_back({id.username, id.hostname, std::to_string(id.pid),
                    format_elapsed(since(now, info.connected_at)),
                    format_elapsed(since(now, info.last_input)), info.active_workspace.value_or(""),
                    info.focused_pane_id ? std::to_string(*info.focused_pane_id) : "",
                    id.ssh_auth_sock.value_or("")});
  }
  return table(columns, rows);
}

errors::Result<std::string> tls_creds_frame(const codec::GetTlsCredsResponse& creds) {
  const codec::Pdu pdu(creds);
  auto body = pdu.serialize_body();
  if (!body) return std::unexpected(std::move(body.error()));
  const auto frame = codec::encode_raw_as_vec(*pdu.ident(), 0, body->bytes, body->is_compressed);
  return std::string(frame.begin(), frame.end());
}

executor::Task<errors::Result<void>> run_list(mux_client::Client client, ListCommand command) {
  auto listing = co_await client.list_panes();
  if (!listing) co_return std::unexpected(std::move(listing.error()));
  co_return write_stdout(format_pane_listing(*listing, command.format));
}

executor::Task<errors::Result<void>> run_list_clients(mux_client::Client client,
                                                      ListClientsCommand command) {
  auto clients = co_await client.list_clients();
  if (!clients) co_return std::unexpected(std::move(clients.error()));
  const auto now = std::chrono::time_point_cast<std::chrono::microseconds>(
      std::chrono::system_clock::now());
  co_return write_stdout(format_client_listing(clients->clients, command.format, now));
}

errors::Result<void> refuse_binary_creds_on_terminal(const TlsCredsCommand& command) {
  if (command.pem || ::isatty(STDOUT_FILENO) != 1) return {};
  return errors::fail(
      "refusing to write the binary credentials to a terminal: redirect the output to a file or a "
      "program, or use --pem for a printable copy");
}

executor::Task<errors::Result<void>> run_tls_creds(mux_client::Client client, TlsCredsCommand command) {
  auto creds = co_await client.get_tls_creds();
  if (!creds) co_return std::unexpected(std::move(creds.error()));
  if (command.pem) {
    co_return write_stdout(creds->client_cert_pem + "\n" + creds->ca_cert_pem + "\n");
  }
  auto frame = tls_creds_frame(*creds);
  if (!frame) co_return std::unexpected(std::move(frame.error()));
  co_return write_stdout(*frame);
}

}  // namespace cli
