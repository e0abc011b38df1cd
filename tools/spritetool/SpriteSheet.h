#pragma once

#include <functional>
#include <string>

#include "engine/image/Image.h"

// Cuts a folder of PNG frames into one sheet picture and the JSON description `spritetool build` reads.
//
// Frame files are named ANIMATION_STEP.png (the step a number: "walk_2_01.png" is step 1 of "walk_2");
// a name without a trailing number is an animation of one step. Each frame's transparent border is
// trimmed; frames with the same pixels share one module of the sheet. A frame's origin (the point the
// node stands on) is the bottom centre of its picture unless `originX`/`originY` say otherwise
// (pixels from the picture's top-left corner). Every step lasts `ticks` animation ticks.
struct SheetOptions {
    std::string folder;     // the PNG frames
    std::string name;       // the sprite's name in the description; empty: the folder's name
    std::string imageFile;  // the sheet's file name as the description names it (next to the data file)
    int ticks = 1;
    int originX = -1;  // -1: the picture's horizontal centre
    int originY = -1;  // -1: the picture's bottom edge
    int padding = 1;   // transparent pixels between modules
};

struct SheetResult {
    engine::Image sheet;
    std::string description;  // JSON
    int frames = 0;
    int modules = 0;
    int animations = 0;
};

// Told after each frame read: frames done, frames in all.
using SheetProgress = std::function<void(int done, int total)>;

// False with a one-line reason when the folder holds no PNG frame, a frame cannot be read, a file name
// gives no animation name, or the sheet would be too large.
bool CutSheet(const SheetOptions& options, SheetResult& result, std::string& reason,
              const SheetProgress& progress = SheetProgress());
