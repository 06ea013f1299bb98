// Release JSON.

#include "gui/update-check/release.h"

#include <nlohmann/json.hpp>

namespace gui::update_check {
namespace {

using Json = nlohmann::json;

// Returns a copy of the text. A JSON null or a number counts as a wrong type, not as a missing
// field, and the key is named in either error.
errors::Result<std::string> string_field(const Json& object, const char* key) {
  auto found = object.find(key);
  if (found == object.end()) return errors::failf("missing field `{}`", key);
  if (!found->is_string()) return errors::failf("field `{}` is not a string", key);
  return found->get<std::string>();
}

// Stops at the first bad field, so the error names just one problem even when several fields are
// wrong.
errors::Result<Asset> parse_asset(const Json& object) {
  if (!object.is_object()) return errors::fail("an asset is not an object");
  Asset asset;
  auto name = string_field(object, "name");
  if (!name) return std::unexpected(name.error());
  asset.name = std::move(*name);
  auto size = object.find("size");
  if (size == object.end()) return errors::fail("missing field `size`");
  // The parser stores a non-negative whole number as unsigned, so 12 passes. -1 is stored as
  // signed and 1.5 as floating point, and both are refused rather than converted.
  if (!size->is_number_unsigned()) return errors::fail("field `size` is not an unsigned integer");
  asset.size = size->get<std::uint64_t>();
  auto url = string_field(object, "url");
  if (!url) return std::unexpected(url.error());
  asset.url = std::move(*url);
  auto download = string_field(object, "browser_download_url");
  if (!download) return std::unexpected(download.error());
  asset.browser_download_url = std::move(*download);
  return asset;
}

}  // namespace

errors::Result<Release> parse_release(std::string_view json) {
  // With exceptions off, bad input gives a discarded value instead of a throw, and the next line
  // turns it into an ordinary error. Empty input takes that path as well.
  Json object = Json::parse(json, nullptr, /*allow_exceptions=*/false);
  if (object.is_discarded()) return errors::fail("the release is not valid JSON");
  if (!object.is_object()) return errors::fail("the release is not an object");
  Release release;
  // The two arrays are matched by index: names[3], "tag_name", fills fields[3]. A new field must
  // go at the same place in both, and the loop bound must grow with them.
  std::string* fields[] = {&release.url, &release.body, &release.html_url, &release.tag_name};
  const char* names[] = {"url", "body", "html_url", "tag_name"};
  for (std::size_t i = 0; i < 4; ++i) {
    auto value = string_field(object, names[i]);
    if (!value) return std::unexpected(value.error());
    *fields[i] = std::move(*value);
  }
  auto assets = object.find("assets");
  if (assets == object.end()) return errors::fail("missing field `assets`");
  if (!assets->is_array()) return errors::fail("field `assets` is not an array");
  // One bad asset rejects the whole release, while an empty array is accepted.
  for (const auto& item : *assets) {
    auto asset = parse_asset(item);
    if (!asset) return std::unexpected(asset.error());
    release.assets.push_back(std::move(*asset));
  }
  return release;
}

std::string release_json(const Release& release) {
  // ordered_json keeps keys in the order they are inserted; the plain json type would sort them,
  // and "assets" would come first.
  nlohmann::ordered_json object;
  object["url"] = release.url;
  object["body"] = release.body;
  object["html_url"] = release.html_url;
  object["tag_name"] = release.tag_name;
  object["assets"] = nlohmann::ordered_json::array();
  for (const auto& asset : release.assets) {
    nlohmann::ordered_json item;
    item["name"] = asset.name;
    item["size"] = asset.size;
    item["url"] = asset.url;
    item["browser_download_url"] = asset.browser_download_url;
    object["assets"].push_back(std::move(item));
  }
  // Bad UTF-8 from the network is replaced rather than failing the write.
  return object.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

bool is_safe_tag(std::string_view tag) {
  // 64 characters pass and 65 do not.
  if (tag.empty() || tag.size() > 64) return false;
  for (char c : tag) {
    // The ranges are spelled out so that the locale has no say. Spaces, slashes, control bytes and
    // all bytes of non-ASCII UTF-8 text fall outside them.
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                    c == '.' || c == '_' || c == '+' || c == '-';
    if (!ok) return false;
  }
  return true;
}

// This gives date order only while both strings start with a date of fixed width: "20261203-..."
// is newer than "20261202-...". Equal strings are not newer, and a tag starting with a letter
// beats any version starting with a digit.
bool is_newer(std::string_view tag, std::string_view build_version) { return tag > build_version; }

}  // namespace gui::update_check
