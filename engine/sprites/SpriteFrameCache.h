#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/plist/PlistValue.h"

namespace engine {

class SpriteFrame;
class Texture2D;

// The named sprite frames (retained), mostly cut from property-list sprite sheets, and the set of sheet
// files already loaded (by full path, so a sheet is read once).
//
// A sheet is a dictionary with "frames" (frame name -> frame dictionary) and optionally "metadata" with
// "format" (0 to 3, 0 when absent) and "textureFileName". The frame dictionaries of each format:
//   0: "x", "y", "width", "height", "offsetX", "offsetY", "originalWidth", "originalHeight" (numbers)
//   1, 2: "frame" ("{{x,y},{w,h}}"), "offset" ("{x,y}"), "sourceSize" ("{w,h}"); 2 adds "rotated" (boolean)
//   3: "textureRect", "spriteSize", "spriteOffset", "spriteSourceSize", "textureRotated", "aliases"
//      (an array of further names for the frame)
// A sheet is checked whole before any frame is added: a value of the wrong kind, a negative size or a
// rectangle outside the texture refuses the sheet with a log line, and nothing of it is added.
//
// One process-wide instance (getInstance). Companions that load sheets their own way (other textures,
// other frame names) build on addSpriteFramesWithDictionary with a key suffix, readSheet,
// removeUnusedSpriteFramesFromDictionary and removeLoadedSheet. Main thread only, except readSheet.
class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();
    // Deletes the instance and releases its frames (tests start over with a fresh one).
    static void destroyInstance();
    // Installs `cache` as the instance, deleting the one there was: the library puts its loading
    // variant in place at start-up, before anything is loaded.
    static void setInstance(std::unique_ptr<SpriteFrameCache> cache);

    virtual ~SpriteFrameCache();
    SpriteFrameCache(const SpriteFrameCache&) = delete;
    SpriteFrameCache& operator=(const SpriteFrameCache&) = delete;

    // Reads a property list through the file utilities. False, with a log line, when it cannot be read or
    // parsed. Touches nothing of the cache, so loader threads may call it.
    static bool readSheet(const std::string& path, PlistValue& out);

    // Loads a sheet file once: its texture is the metadata's "textureFileName" (next to the sheet), else
    // the sheet's name with its extension replaced by ".png". False (nothing added) on any failure.
    bool addSpriteFramesWithFile(const std::string& sheet);
    bool addSpriteFramesWithFile(const std::string& sheet, const std::string& textureFile);
    bool addSpriteFramesWithFile(const std::string& sheet, Texture2D* texture);
    // Adds the frames of a parsed sheet cut from `texture`, each under its name followed by `keySuffix`
    // (aliases too). With replaceExisting false a key already cached keeps its frame. False (nothing
    // added) when the sheet is refused.
    bool addSpriteFramesWithDictionary(const PlistValue& sheet, Texture2D* texture, const std::string& keySuffix = "",
                                       bool replaceExisting = true);
    // Stores `frame` under `name`, replacing what was there (null: nothing).
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);

    // The frame under the name or an alias of it; null when there is none.
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    size_t getSpriteFrameCount() const { return frames_.size(); }

    // The set of loaded sheet files (names are resolved to full paths).
    bool isSheetLoaded(const std::string& sheet) const;
    void removeLoadedSheet(const std::string& sheet);

    // Removals. Removing frames by any means but by sheet file forgets every loaded sheet, so that a
    // sheet of which frames are gone can be loaded again.
    void removeSpriteFrames();
    void removeSpriteFrameByName(const std::string& name);
    // The frames a sheet file names (and the sheet from the loaded set).
    void removeSpriteFramesFromFile(const std::string& sheet);
    void removeSpriteFramesFromTexture(Texture2D* texture);
    // Frames that only the cache holds. True when any was removed.
    bool removeUnusedSpriteFrames();
    // Of the frames the sheet names (with `keySuffix`), those that only the cache holds. True when any was
    // removed. The loaded set is left alone: callers drop the sheet with removeLoadedSheet.
    bool removeUnusedSpriteFramesFromDictionary(const PlistValue& sheet, const std::string& keySuffix = "");

protected:
    SpriteFrameCache() = default;

private:
    // Removes the frame under `key` and the aliases that point at it.
    void eraseFrame(const std::string& key);

    std::map<std::string, SpriteFrame*> frames_;  // retained
    std::map<std::string, std::string> aliases_;  // alias -> frame key
    std::set<std::string> loadedSheets_;          // full paths
};

}  // namespace engine
