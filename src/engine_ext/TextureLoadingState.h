#pragma once

// Process-wide state of the background texture loads. Main thread only (no lock): the loader thread never
// touches them; the texture cache changes the count when a load starts and when it is finished on the
// main thread, and the sprite frame cache sets the flag from its load-completion callback.

// Background texture loads started and not yet finished (HueTextureCache::addImageLazyAsync).
extern int g_iLoadingTextureCount;
// Set when a sheet's texture has arrived and its frames were added; read and cleared by the actor registry.
extern bool g_bIsLoadTextureFinish;
