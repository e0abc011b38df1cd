/*
 * Defines the load state with its starting values: no loads running, no sheet arrived.
 */
#include "src/engine_ext/TextureLoadingState.h"

int g_iLoadingTextureCount = 0;
bool g_bIsLoadTextureFinish = false;
