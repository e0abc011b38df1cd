#pragma once

#include <cstdint>

// The library's entry points as the phone's activity calls them, for the desktop host.

// The interface version the library speaks with its host (1.4).
constexpr int32_t kHostInterfaceVersion = 0x10004;

// Library load: starts the runtime (every service, in its order) unless one is running, and
// answers the interface version.
int32_t HostEntry_OnLoad();

// Renderer initialisation with the drawing surface's size in pixels. The first call gives the
// director a view of that frame size, creates the application (owned by the runtime) and launches
// it; later calls (the drawing context was recreated) tell the game it came back to the foreground.
// Nothing happens, but a log line, when no runtime is running.
void HostEntry_RendererInit(int32_t width, int32_t height);

// Process exit: destroys the runtime, which releases the application (whose destructor stops the
// worker threads) and then stops every service in reverse order.
void HostEntry_Exit();
