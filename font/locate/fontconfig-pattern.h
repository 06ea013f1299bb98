#pragma once

// A thin owning layer over fontconfig's patterns, font sets and character
// sets, always used with fontconfig's default configuration. Each wrapper
// holds one reference and releases it when dropped; a pattern taken out of a
// font set holds its own.
//
//   auto pattern = locate::Pattern::create();
//   pattern->add_string("family", "DejaVu Sans Mono");
//   auto fonts = pattern->list();          // family, file, index, spacing, charset
//   for (FcPattern* font : fonts->patterns()) ...

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include <fontconfig/fontconfig.h>

#include "errors/error.h"
#include "font/ranges/range-set.h"

namespace font::locate {

// "FcResultMatch", "FcResultNoMatch", "FcResultTypeMismatch", "FcResultNoId",
// "FcResultOutOfMemory", else "FcResult holds invalid value {}".
errors::Error fc_result_error(int result);

class CharSet {
 public:
  // "FcCharSetCreate failed".
  static errors::Result<CharSet> create();

  // "FcCharSetAddChar failed".
  errors::Result<void> add_char(char32_t c);
  FcCharSet* get() const { return set_.get(); }

 private:
  struct Deleter {
    void operator()(FcCharSet* set) const { FcCharSetDestroy(set); }
  };
  explicit CharSet(FcCharSet* set) : set_(set) {}

  std::unique_ptr<FcCharSet, Deleter> set_;
};

// Every code point of a fontconfig character set.
RangeSet charset_to_ranges(const FcCharSet* charset);

class FontSet;

class Pattern {
 public:
  // "FcPatternCreate failed".
  static errors::Result<Pattern> create();
  // Takes over the caller's reference.
  static Pattern adopt(FcPattern* pattern) { return Pattern(pattern); }
  // Takes a reference of its own (for a pattern held by a font set).
  static Pattern reference(FcPattern* pattern);

  // Errors: "failed to add string property {} -> {}", "failed to set integer
  // property {} -> {}", "failed to add charset property".
  errors::Result<void> add_string(std::string_view name, std::string_view value);
  errors::Result<void> add_integer(std::string_view name, int value);
  errors::Result<void> add_charset(std::string_view name, const CharSet& charset);
  // Removes every value of the property.
  void remove(std::string_view name);

  // The value at position 0; other results give `fc_result_error`. Strings
  // that are not UTF-8 have the bad bytes replaced.
  errors::Result<std::string> get_string(std::string_view name) const;
  errors::Result<int> get_integer(std::string_view name) const;
  // Owned by the pattern.
  errors::Result<const FcCharSet*> get_charset(std::string_view name) const;

  // The installed fonts that match, with their family, file, index, spacing
  // and charset. Errors: "FcObjectSetCreate failed", "FcFontList failed".
  errors::Result<FontSet> list() const;
  // Applies the configuration's substitutions for a pattern match.
  // Error: "FcConfigSubstitute failed".
  errors::Result<void> config_substitute();
  // fontconfig's best match; a result other than a match is its error.
  errors::Result<Pattern> font_match() const;

  // FcPatternFormat; "failed to format pattern" when fontconfig refuses.
  errors::Result<std::string> format(std::string_view format) const;
  // "Pattern(family=... file=... index=...)": for log messages.
  std::string to_string() const;

  FcPattern* get() const { return pattern_.get(); }

 private:
  struct Deleter {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
  };
  explicit Pattern(FcPattern* pattern) : pattern_(pattern) {}

  std::unique_ptr<FcPattern, Deleter> pattern_;
};

class FontSet {
 public:
  static FontSet adopt(FcFontSet* set) { return FontSet(set); }

  // In fontconfig's order; owned by the set.
  std::span<FcPattern* const> patterns() const;

 private:
  struct Deleter {
    void operator()(FcFontSet* set) const { FcFontSetDestroy(set); }
  };
  explicit FontSet(FcFontSet* set) : set_(set) {}

  std::unique_ptr<FcFontSet, Deleter> set_;
};

}  // namespace font::locate
