#pragma once

#include <string>

// A sheet waiting for its texture, which is loading in the background (the lazy map).
struct LazyTexInfo {
    std::string m_strSheet;
    int m_iHue = 0;
    int m_iSaturation = 0;
    int m_iLightness = 0;
};

// A sheet asked for while other textures were loading (the wait list).
struct WaitLoadSpriteFrameInfo {
    std::string m_strSheet;
    std::string m_strTexture;
    int m_iHue = 0;
    int m_iSaturation = 0;
    int m_iLightness = 0;
};
