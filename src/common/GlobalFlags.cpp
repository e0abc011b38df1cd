/*
 * Holds the process-wide switches; their start values stand both here and in the reset, so change
 * both together.
 */
#include "src/common/GlobalFlags.h"

bool g_bIsUseBFile = false;
bool g_bIsUseBTexture = false;
bool g_bIsUseLuaPack = false;
bool g_bIsLowEndPhone = false;
bool g_bIsLowMem = false;
float g_fTimeScale = 1.0f;

void ResetGlobalFlags() {
    g_bIsUseBFile = false;
    g_bIsUseBTexture = false;
    g_bIsUseLuaPack = false;
    g_bIsLowEndPhone = false;
    g_bIsLowMem = false;
    g_fTimeScale = 1.0f;
}
