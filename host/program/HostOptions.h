#pragma once

#include <string>
#include <vector>

#include "src/world/fVector2.h"

// What one run of the desktop host is asked to do, from its command line.
struct HostOptions {
    int width = 1280;
    int height = 720;
    std::string workDir;    // the writable work folder (the phone's external storage)
    std::string assetsDir;  // the packaged assets (read-only)
    int frames = 90;
    float frameTime = 1.0f / 30.0f;  // the fixed time step handed to every frame
    std::string logPath;             // empty: standard output
    std::string screenshotPath;      // where the last frame is written as PNG; empty: not drawn
    long long heapSize = -1;         // KiB; -1 keeps the device default
    long long heapFree = -1;
    int language = 0;        // the language the device reports: 0 English, 1 Chinese, ...
    bool realTime = false;   // pace frames to the wall clock, so transfers have time to finish
    bool window = false;     // draw into a desktop window (mouse as touch, keys) instead of headless
    int checkUpdateAt = -1;  // frame at which the host asks for the version check; -1 never
    // Login: at loginAt the host logs in to loginServer (HOST:PORT) as loginUser and goes through the
    // gate and the role list into the game. The password is read from the environment variable
    // kLoginPasswordVariable at that frame, so it never appears on a command line.
    int loginAt = -1;
    std::string loginServer;
    std::string loginUser;
    // The world: at mapAt the host loads map mapId from the map table, makes it the current map and
    // asks the path finder for each of the paths.
    struct PathQuery {
        fVector2 from;
        fVector2 to;
    };
    int mapAt = -1;
    int mapId = 1;
    std::vector<PathQuery> paths;
    // A frame-part monster: at monsterAt the host shows the sprite data `monster` in each of the hues,
    // playing idle and walk in eight directions, in the running scene.
    int monsterAt = -1;
    std::string monster = "monster/gloop";
    std::vector<int> monsterHues{0, 150};
    // Scripted input for runs without a window, in view pixels (origin top-left, y down), fed to the view
    // after the frame named: --touch-at FRAME:X,Y taps (down after FRAME, up after the next frame);
    // --touch-at FRAME:X,Y:X2,Y2 drags (down at X,Y, moved to X2,Y2 after the next frame, up there after
    // the one after). --key-at FRAME:KEY presses and releases a key: back, menu or a key code.
    struct TouchGesture {
        int frame = 0;
        float x = 0.0f;
        float y = 0.0f;
        bool drag = false;
        float toX = 0.0f;
        float toY = 0.0f;
    };
    struct KeyPress {
        int frame = 0;
        int keyCode = 0;
    };
    std::vector<TouchGesture> touches;
    std::vector<KeyPress> keys;
    // --text-at FRAME:TEXT types TEXT into the input method after that frame; "<back>" deletes backward.
    struct TextInput {
        int frame = 0;
        std::string text;
    };
    static constexpr const char* kDeleteBackwardText = "<back>";
    std::vector<TextInput> texts;

    static constexpr const char* kLoginPasswordVariable = "BRAMBLE_LOGIN_PASSWORD";

    // Reads argv; false with a one-line reason in `error` on a bad or missing option.
    bool parse(const std::vector<std::string>& args, std::string& error);
    static const char* usage();
};
