// fontconfig patterns and font sets: properties, listing, matching, display.

#include "font/locate/fontconfig-pattern.h"

#include <fmt/format.h>

#include "font/locate/fontconfig-warmup.h"
#include "utf8/validate.h"

namespace font::locate {
namespace {

// fontconfig takes NUL-terminated texts: one with a NUL inside cannot pass.
errors::Result<std::string> c_text(std::string_view text) {
  // Passed on as it is, "Mono\0X" would be cut to "Mono" without notice; here it is refused with
  // position 4. The copy also supplies the terminator that a string view need not have.
  if (const auto nul = text.find('\0'); nul != std::string_view::npos) {
    return errors::failf("text {:?} has a NUL byte at position {}", utf8::replace_invalid(text),
                         nul);
  }
  return std::string(text);
}

// The pointer borrows from `text`, which must stay alive and unchanged while fontconfig reads it.
// Callers therefore keep the checked copy in a local variable.
const FcChar8* fc_text(const std::string& text) {
  return reinterpret_cast<const FcChar8*>(text.c_str());
}

}  // namespace

// Gives each fontconfig result code a readable error, including the success code and numbers
// outside the enumeration, so callers can pass on what they received.
errors::Error fc_result_error(int result) {
  switch (result) {
    case FcResultMatch:
      return errors::Error("FcResultMatch");
    case FcResultNoMatch:
      return errors::Error("FcResultNoMatch");
    case FcResultTypeMismatch:
      return errors::Error("FcResultTypeMismatch");
    case FcResultNoId:
      return errors::Error("FcResultNoId");
    case FcResultOutOfMemory:
      return errors::Error("FcResultOutOfMemory");
    default:
      return errors::Error(fmt::format("FcResult holds invalid value {}", result));
  }
}

errors::Result<Pattern> Pattern::create() {
  FcPattern* pattern = FcPatternCreate();
  if (pattern == nullptr) return errors::fail("FcPatternCreate failed");
  return Pattern(pattern);
}

// Adds a reference because the font set keeps its own. Without it, releasing the returned Pattern
// would give up the reference that belongs to the set.
Pattern Pattern::reference(FcPattern* pattern) {
  FcPatternReference(pattern);
  return Pattern(pattern);
}

// Both texts are checked before the pattern is touched, so a NUL byte leaves it unchanged.
// Fontconfig copies the value, so the local strings may end with the call.
errors::Result<void> Pattern::add_string(std::string_view name, std::string_view value) {
  auto c_name = c_text(name);
  if (!c_name) return std::unexpected(std::move(c_name).error());
  auto c_value = c_text(value);
  if (!c_value) return std::unexpected(std::move(c_value).error());
  if (!FcPatternAddString(get(), c_name->c_str(), fc_text(*c_value))) {
    return errors::failf("failed to add string property {} -> {}", name, value);
  }
  return {};
}

// Appends to the values already stored under the name. To replace a value, call remove first, as
// the fallback listings do with the spacing.
errors::Result<void> Pattern::add_integer(std::string_view name, int value) {
  auto c_name = c_text(name);
  if (!c_name) return std::unexpected(std::move(c_name).error());
  if (!FcPatternAddInteger(get(), c_name->c_str(), value)) {
    return errors::failf("failed to set integer property {} -> {}", name, value);
  }
  return {};
}

errors::Result<void> Pattern::add_charset(std::string_view name, const CharSet& charset) {
  auto c_name = c_text(name);
  if (!c_name) return std::unexpected(std::move(c_name).error());
  if (!FcPatternAddCharSet(get(), c_name->c_str(), charset.get())) {
    return errors::fail("failed to add charset property");
  }
  return {};
}

// Removes all values of the property. A missing property is no error, and a name with a NUL byte
// is ignored.
void Pattern::remove(std::string_view name) {
  if (auto c_name = c_text(name)) FcPatternDel(get(), c_name->c_str());
}

errors::Result<std::string> Pattern::get_string(std::string_view name) const {
  auto c_name = c_text(name);
  if (!c_name) return std::unexpected(std::move(c_name).error());
  FcChar8* value = nullptr;
  // Index 0 asks for the first value only; a font with several families yields the first of them.
  // The text belongs to the pattern, so it is copied out with invalid UTF-8 replaced.
  const FcResult result = FcPatternGetString(get(), c_name->c_str(), 0, &value);
  if (result != FcResultMatch) return std::unexpected(fc_result_error(result));
  return utf8::replace_invalid(reinterpret_cast<const char*>(value));
}

// A missing property and one of another type are both errors, which lets callers tell a spacing of
// 0 from one that is not recorded.
errors::Result<int> Pattern::get_integer(std::string_view name) const {
  auto c_name = c_text(name);
  if (!c_name) return std::unexpected(std::move(c_name).error());
  int value = 0;
  const FcResult result = FcPatternGetInteger(get(), c_name->c_str(), 0, &value);
  if (result != FcResultMatch) return std::unexpected(fc_result_error(result));
  return value;
}

// The set still belongs to the pattern and must not be destroyed or used after the pattern is
// released. Callers turn it into ranges while they hold the pattern.
errors::Result<const FcCharSet*> Pattern::get_charset(std::string_view name) const {
  auto c_name = c_text(name);
  if (!c_name) return std::unexpected(std::move(c_name).error());
  FcCharSet* value = nullptr;
  const FcResult result = FcPatternGetCharSet(get(), c_name->c_str(), 0, &value);
  if (result != FcResultMatch) return std::unexpected(fc_result_error(result));
  return value;
}

errors::Result<FontSet> Pattern::list() const {
  // Releases the object set on every way out, including the early errors.
  struct ObjectSetDeleter {
    void operator()(FcObjectSet* set) const { FcObjectSetDestroy(set); }
  };
  std::unique_ptr<FcObjectSet, ObjectSetDeleter> objects(FcObjectSetCreate());
  if (objects == nullptr) return errors::fail("FcObjectSetCreate failed");
  // The listed patterns carry just these properties, and their readers depend on them. Without the
  // spacing, for example, the monospace filter would take every font for one of unrecorded spacing
  // and keep it.
  for (const char* object : {FC_FAMILY, FC_FILE, FC_INDEX, FC_SPACING, FC_CHARSET}) {
    if (!FcObjectSetAdd(objects.get(), object)) return errors::fail("FcObjectSetCreate failed");
  }
  wait_for_fontconfig_warmup();
  // The null configuration means fontconfig's current one. A search that finds nothing gives an
  // empty set, not null, so null is a failure.
  FcFontSet* fonts = FcFontList(nullptr, get(), objects.get());
  if (fonts == nullptr) return errors::fail("FcFontList failed");
  return FontSet::adopt(fonts);
}

// Changes this pattern in place, so properties read afterwards may include values from the
// configuration.
errors::Result<void> Pattern::config_substitute() {
  wait_for_fontconfig_warmup();
  if (!FcConfigSubstitute(nullptr, get(), FcMatchPattern)) {
    return errors::fail("FcConfigSubstitute failed");
  }
  return {};
}

errors::Result<Pattern> Pattern::font_match() const {
  wait_for_fontconfig_warmup();
  // Starts as no match, so that a call that leaves it unset is not taken for a success.
  FcResult result = FcResultNoMatch;
  FcPattern* matched = FcFontMatch(nullptr, get(), &result);
  if (matched == nullptr || result != FcResultMatch) {
    // No Pattern owns the match yet, so it has to be released by hand before the error returns.
    if (matched != nullptr) FcPatternDestroy(matched);
    return std::unexpected(
        fc_result_error(matched == nullptr && result == FcResultMatch ? FcResultNoMatch : result));
  }
  return Pattern(matched);
}

errors::Result<std::string> Pattern::format(std::string_view format) const {
  auto c_format = c_text(format);
  if (!c_format) return std::unexpected(std::move(c_format).error());
  FcChar8* text = FcPatternFormat(get(), fc_text(*c_format));
  if (text == nullptr) return errors::fail("failed to format pattern");
  // The text has to be copied before it is freed on the next line.
  std::string result = utf8::replace_invalid(reinterpret_cast<const char*>(text));
  FcStrFree(text);
  return result;
}

std::string Pattern::to_string() const {
  auto text = format(
      "Pattern(%{+family,style,weight,width,slant,spacing,file,index,charset,fontformat"
      "{%{=unparse}}})");
  // The format is fixed and valid: only an allocation failure gets here.
  return text ? std::move(*text) : "Pattern(?)";
}

std::span<FcPattern* const> FontSet::patterns() const {
  // A null set, a null array and a count of zero or less all give an empty span, so callers can
  // loop without a check. The span borrows the set's array and is valid only while the set is.
  if (set_ == nullptr || set_->fonts == nullptr || set_->nfont <= 0) return {};
  return {set_->fonts, static_cast<std::size_t>(set_->nfont)};
}

}  // namespace font::locate
