#pragma once

#include <cstdint>

// The library's entry points as the phone's activity calls them, for the desktop host.

// The interface version the library speaks with its host (1.4).
constexpr int32_t kHostInterfaceVersion = 0x10004;

// Library load: answers the interface version.
int32_t HostEntry_OnLoad();

// Renderer initialisation with the drawing surface's size in pixels. The first call gives the
// director a view of that frame size, creates the application and launches it; later calls (the
// drawing context was recreated) tell the game it came back to the foreground.
void HostEntry_RendererInit(int32_t width, int32_t height);

// Process exit: releases the application, whose destructor stops the worker threads.
void HostEntry_Exit();
