#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/image/Image.h"

// The hue rotation of hue-shifted textures: every pixel whose alpha is not 0 is taken to hue, saturation
// and lightness in single precision, turned around the colour wheel by `hue` degrees and taken back; alpha
// stays. The steps and their rounding are fixed (they decide which byte each channel ends on), so every
// caller gets the same pixels: bytes / 255 to floats; hue 0..360 from the largest channel; lightness and
// saturation through percent values and back; hue + shift summed in double precision and taken to float,
// not wrapped (the channel positions wrap once, so shifts beyond a turn land on the low value); the
// channel values times 255, cut to 0..255 and truncated.
//
// Sprite sheets repeat colours a lot (flat fills, transparent gaps, outlines), so the pixel loop keeps a
// small cache of the colours it has turned. Safe on any thread: it touches only the pixels given.

// One straight-alpha colour (0xRRGGBB) turned by `hue` degrees.
uint32_t HueShiftColour(uint32_t rgb, int hue);

// Turns `pixelCount` RGBA pixels (straight alpha) in place. A hue of 0 changes nothing.
void HueShiftPixels(unsigned char* rgba, size_t pixelCount, int hue);
void HueShiftImage(engine::Image& image, int hue);
