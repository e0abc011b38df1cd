#pragma once

// Process-wide switches. The application sets the first five at start-up; each comment says what
// reads the flag today. A flag nothing reads yet is kept so that its setters and the pieces that
// will read it (named after "later:") agree on one name.

// Set by the application's constructor. Not read yet; later: layouts are read from their binary
// form (extension "bui").
extern bool g_bIsUseBFile;
// Set by the application's constructor. Not read yet; later: ".png" requests are served as ".wdp".
extern bool g_bIsUseBTexture;
// Set by the application's constructor. Read by LuaPack::installInto: when set, the script host runs
// script files and modules from the script pack.
extern bool g_bIsUseLuaPack;
// Set by the launch handler from the heap figures; only logged so far. Later: textures at 16 bits
// per pixel.
extern bool g_bIsLowEndPhone;
// Set by the launch and foreground handlers from the heap figures; only logged so far. Later:
// caches are purged aggressively.
extern bool g_bIsLowMem;
// Not set or read yet; later: scales the engine's frame time step.
extern float g_fTimeScale;

// Puts every flag back to its start value; the runtime does so as it starts, so each runtime begins
// as a fresh process would.
void ResetGlobalFlags();
