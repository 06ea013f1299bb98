// The OS/2 weight and width classes, scaled by a named instance's axes.

#include <algorithm>
#include <cmath>

#include <ft2build.h>
#include FT_MULTIPLE_MASTERS_H
#include FT_TRUETYPE_TABLES_H

#include "font/raster/face.h"

namespace font::raster {
namespace {

std::uint16_t to_class(double value) {
  return static_cast<std::uint16_t>(std::clamp(std::round(value), 0.0, 65535.0));
}

}  // namespace

WeightAndWidth Face::weight_and_width() const {
  FT_Face face = face_.get();
  double weight = 400;
  double width = 5;
  if (const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2))) {
    weight = os2->usWeightClass;
    width = os2->usWidthClass;
  }

  // Without readable variation data, or with an instance the data does not
  // have, the OS/2 classes stand as they are. So does an axis whose
  // coordinate lies outside the axis: FreeType 2.12 reports the default
  // instance of a font without named instances with all coordinates 0.
  const FT_Long instance = face->face_index >> 16;
  FT_MM_Var* variation = nullptr;
  if (instance > 0 && FT_Get_MM_Var(face, &variation) == 0) {
    if (static_cast<FT_ULong>(instance) <= variation->num_namedstyles) {
      const FT_Fixed* coords = variation->namedstyle[instance - 1].coords;
      for (FT_UInt axis = 0; axis < variation->num_axis; ++axis) {
        const FT_Var_Axis& a = variation->axis[axis];
        if (coords[axis] < a.minimum || coords[axis] > a.maximum) continue;
        const double ratio = a.def == 0 ? 1.0 : (coords[axis] / 65536.0) / (a.def / 65536.0);
        if (a.tag == FT_MAKE_TAG('w', 'g', 'h', 't')) weight *= ratio;
        if (a.tag == FT_MAKE_TAG('w', 'd', 't', 'h')) width *= ratio;
      }
    }
    FT_Done_MM_Var(library(), variation);
  }
  return {to_class(weight), to_class(width)};
}

}  // namespace font::raster
