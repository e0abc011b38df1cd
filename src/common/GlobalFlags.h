#pragma once

// Process-wide switches set once at start-up by the application and read everywhere.
extern bool g_bIsUseBFile;       // UI layouts are read from their binary form (extension "bui")
extern bool g_bIsUseBTexture;    // ".png" requests are served as ".wdp"
extern bool g_bIsUseLuaPack;     // scripts come from the script pack
extern bool g_bIsLowEndPhone;    // textures are loaded with 16 bits per pixel
extern bool g_bIsLowMem;         // caches are purged aggressively
extern float g_fTimeScale;       // scales the engine's frame time step

// Puts every flag back to its start value; the runtime does so as it starts, so each runtime begins
// as a fresh process would.
void ResetGlobalFlags();
