#pragma once

#include <memory>
#include <string>
#include <vector>

#include "src/engine_ext/TesselSpriteInfo.h"

// States of the text form's line parser.
enum EParseState {
    EParseState_Start = 0,       // before the opening "{"
    EParseState_Images = 1,      // IMAGE lines, then MODULES
    EParseState_Modules = 2,     // the "{" of the module block
    EParseState_ModuleList = 3,  // MD lines, then FRAME
    EParseState_FrameId = 4,     // the frame's "0x" id line
    EParseState_FrameParts = 5,  // FM lines, then FRAME or ANIM
    EParseState_AnimId = 6,      // the animation's "0x" id line
    EParseState_AnimSteps = 7,   // AF lines, then FRAME or ANIM
};

// Loads each frame-part sprite data set once, by name, and keeps it for the life of the manager. A
// name "monster/bat" reads "animations/monster/bat/bat.bsprite" (or ".sprite" for the text form)
// through the engine's file utilities. Main thread only.
class TesseraeSpriteManager {
public:
    // The live runtime's manager; null, with a log line, when no runtime runs.
    static TesseraeSpriteManager* Instance();

    TesseraeSpriteManager() = default;
    TesseraeSpriteManager(const TesseraeSpriteManager&) = delete;
    TesseraeSpriteManager& operator=(const TesseraeSpriteManager&) = delete;

    // The data set of the name, loaded on first request. A batch number other than 0 chooses the batch
    // layer batch - 1 (at most 9) unless a binary file sets its own. A missing, empty or damaged file
    // still gives a data set (empty, or with the records read before the damage), kept so that later
    // requests do not read again. Null only for a null or empty name.
    TesselSpriteInfo* GetSpriteInfo(const char* name, unsigned int batch, bool binary);

    // The text form: lines split at line feeds, each handed to processStrLine.
    bool initWithSpriteData(const char* data, unsigned long length);
    // One line of the text form; false for a malformed line (the parse goes on with the next).
    bool processStrLine(std::string& line, EParseState& state);

    size_t GetLoadedCount() const { return m_loaded.size(); }

private:
    void StoreFrame();

    std::vector<std::unique_ptr<TesselSpriteInfo>> m_loaded;  // in load order, never shortened
    TesselSpriteInfo* m_filling = nullptr;                    // the info the text parser fills
    std::unique_ptr<TesselFrameInfo> m_pendingFrame;          // a frame started, waiting for its id line
    TesselFrameInfo* m_frame = nullptr;                       // the frame being filled
    TesselAnimInfo* m_anim = nullptr;                         // the animation being filled
};
