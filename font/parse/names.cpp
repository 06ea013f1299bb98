// The names of a face, chosen from its `name` table with FreeType's names as
// the fallback.

#include <algorithm>

#include "font/parse/parsed-font.h"
#include "font/raster/face.h"

namespace font {

using raster::kFamilyNameId;
using raster::kPostscriptNameId;
using raster::kSubfamilyNameId;
using raster::kTypographicFamilyNameId;
using raster::kTypographicSubfamilyNameId;

Names Names::from_ft_face(const raster::Face& face) {
  const raster::SfntNames records = face.get_sfnt_names();
  Names names;
  names.family = raster::select_name_record(records, {kTypographicFamilyNameId, kFamilyNameId})
                     .value_or(face.family_name());
  names.sub_family =
      raster::select_name_record(records, {kTypographicSubfamilyNameId, kSubfamilyNameId})
          .value_or(face.style_name());
  names.postscript_name =
      raster::select_name_record(records, {kPostscriptNameId}).value_or(face.postscript_name());
  names.full_name = names.sub_family->empty() ? names.family
                                              : names.family + " " + *names.sub_family;

  for (const std::uint16_t id : {kTypographicFamilyNameId, kFamilyNameId}) {
    if (const auto found = records.find(id); found != records.end()) {
      for (const raster::SfntName& record : found->second) names.aliases.push_back(record.name);
    }
  }
  std::sort(names.aliases.begin(), names.aliases.end());
  names.aliases.erase(std::unique(names.aliases.begin(), names.aliases.end()),
                      names.aliases.end());
  std::erase_if(names.aliases, [&](const std::string& alias) {
    return alias == names.full_name || alias == names.family;
  });
  return names;
}

}  // namespace font
