#pragma once

#include <cstddef>
#include <string>

#include "engine/armature/ArmatureFileContents.h"

namespace engine {

// Reads the XML form of armature files (".xml"), which holds the same model with the JSON export's keys
// as attributes:
//   <skeleton version="...">
//     <armatures><armature name version><b name parent x y z kX kY cX cY> [<color a r g b/>]
//         <d displayType name plist> [<skin x y cX cY kX kY/>] </d> ... </b> ... </armature></armatures>
//     <animations><animation name><mov name dr drTW to sc lp twE>
//         <b name dl><f x y z kX kY cX cY twE dI bd tweenFrame evt fi|dr> [<color .../>] </f> ...</b>
//     </mov></animation></animations>
//     <TextureAtlas><SubTexture name width height pX pY><contour><vertex x y/>...</contour></SubTexture></TextureAtlas>
//     <sheets><sheet name/>...</sheets>
//   </skeleton>
// An armature without its own version takes the skeleton's. Missing attributes keep their defaults; text
// that is not XML with a <skeleton> root fails (reason set, `out` left empty).
class ArmatureXmlReader {
public:
    static bool read(const char* text, size_t length, const ArmatureReadOptions& options, ArmatureFileContents& out,
                     std::string& reason);
};

}  // namespace engine
