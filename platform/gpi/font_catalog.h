// Which font file stands for a PM face name: PM's faces map to fontconfig's generic families
// ("Helv" and "System Proportional" to a sans face, "Courier" and "System Monospaced" to a
// fixed-pitch face, "Tms Rmn" to a serif face); any other name is looked up as a family of the
// host and used when the host has it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pm::gpi {

// The face of the default font, and of every request for a face that does not exist.
inline constexpr const char* kDefaultFaceName = "System Proportional";

struct FaceChoice {
  std::string path;        // font file
  int index = 0;           // face within the file
  std::string faceName;    // what FONTMETRICS reports, e.g. "Courier Bold"
  std::string familyName;  // e.g. "Courier"
  bool known = false;      // false: the name was not found and this is the default face
  bool bold = false;       // the style asked for
  bool italic = false;
  bool synthBold = false;  // the file has no such weight or slant, so FreeType makes it
  bool synthItalic = false;
};

// The face for a name as PM programs write it, possibly ending in style words ("Courier Bold",
// "Helv Bold Italic"), with the styles asked for besides. Cached; nullopt only when the host
// has no usable font at all.
std::optional<FaceChoice> ChooseFace(std::string_view faceName, bool bold, bool italic);

}  // namespace pm::gpi
