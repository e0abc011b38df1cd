/*
 * Starts FreeType on construction and shuts it down on destruction; a failed start leaves a null
 * handle, which FontFace::create refuses.
 */
#include "engine/label/FreeTypeLibrary.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include "engine/base/Log.h"

namespace engine {

FreeTypeLibrary::FreeTypeLibrary() {
    if (FT_Init_FreeType(&library_) != 0) {
        log("font: FreeType did not start");
        library_ = nullptr;
    }
}

FreeTypeLibrary::~FreeTypeLibrary() {
    if (library_) FT_Done_FreeType(library_);
}

}  // namespace engine
