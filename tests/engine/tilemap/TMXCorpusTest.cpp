// The reader against an independent one (tmx_facts.py) on maps saved the editor's way: both print the
// facts of every map in one form, which must agree line by line.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/tilemap/TMXLayerData.h"
#include "engine/tilemap/TMXMapInfo.h"
#include "tests/support/ChildProcess.h"

namespace {

// The source directory is a macro supplied by the build. The map names in the table below are
// relative to this folder.
const std::string kCorpus = std::string(BRAMBLE_SOURCE_DIR) + "/tests/engine/tilemap/corpus";

// Six significant digits without trailing zeros: 1.0 prints as 1 and 0.3333333 as 0.333333. The
// independent reader has to print numbers the same way, since the comparison is one of text.
std::string g(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", v);
    return text;
}

// Keeps each fact on one line by writing a line feed as a backslash and the letter n. Backslashes
// are doubled so that text already holding those two characters stays distinct from a real line
// feed.
std::string esc(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out;
}

// Lower case and without a prefix, so 10 prints as a and zero as 0.
std::string hex(uint32_t v) {
    char text[16];
    std::snprintf(text, sizeof text, "%x", v);
    return text;
}

const char* shapeName(engine::TMXObjectShape shape) {
    switch (shape) {
        case engine::TMXObjectShape::Rectangle:
            return "rectangle";
        case engine::TMXObjectShape::Ellipse:
            return "ellipse";
        case engine::TMXObjectShape::Point:
            return "point";
        case engine::TMXObjectShape::Polygon:
            return "polygon";
        case engine::TMXObjectShape::Polyline:
            return "polyline";
        case engine::TMXObjectShape::Text:
            return "text";
        case engine::TMXObjectShape::Capsule:
            return "capsule";
    }
    // Reached only by a value outside the enumerators above. The question mark then shows up as a
    // differing line and not as a crash.
    return "?";
}

// The independent reader's form of what the engine's reader made of one map. Layers of every kind
// come in file order there; here each kind has its own list, so the three lists are merged back in
// file order with the help of their names (unique within the corpus maps).
struct Facts {
    // Collects the text of one map. The methods append to it in the order they are called, so the
    // caller decides the order of the facts.
    std::ostringstream out;

    // An empty source prints as a dash to keep the number of fields constant. A tileset that was
    // not loaded ends after its 0, because its remaining fields have nothing to report.
    void tileset(const engine::TMXTilesetInfo& t) {
        out << "tileset " << t.firstGid << " " << (t.source.empty() ? "-" : t.source) << " " << (t.loaded ? 1 : 0);
        if (!t.loaded) {
            out << "\n";
            return;
        }
        out << " name=" << t.name << " " << t.tileWidth << " " << t.tileHeight << " " << t.spacing << " " << t.margin
            << " " << t.tileCount << " " << t.columns << " image=" << t.imageSource << " " << t.imageWidth << " "
            << t.imageHeight << "\n";
        for (const engine::TMXTileInfo& tile : t.tiles) {
            out << "tile " << tile.gid << " image=" << tile.imageSource << " " << tile.imageWidth << " "
                << tile.imageHeight << " anim=";
            // Frames are joined by commas as gid:duration, so two frames of 100 print as
            // 5:100,6:100. A tile without an animation leaves the field empty.
            for (size_t i = 0; i < tile.animation.size(); ++i)
                out << (i ? "," : "") << tile.animation[i].gid << ":" << tile.animation[i].duration;
            out << "\n";
        }
    }

    void layer(const engine::TMXLayerInfo& l) {
        out << "layer " << l.name << " " << l.width << " " << l.height << " " << l.visible << " " << g(l.opacity) << " "
            << g(l.offsetX) << " " << g(l.offsetY) << "\ncells";
        // Empty cells are left out and each printed one carries its index: tiles 0, 7, 0 without
        // flags print as 1:7:0. A cell with gid 0 but a flag set is still printed, so stray flags
        // are not lost.
        for (size_t i = 0; i < l.tiles.size(); ++i) {
            // An empty flags list means that no cell has one. Otherwise it runs parallel to the
            // tiles and is read with the same index.
            const uint32_t flags = l.flags.empty() ? 0 : l.flags[i];
            if (l.tiles[i] != 0 || flags != 0) out << " " << i << ":" << l.tiles[i] << ":" << hex(flags);
        }
        out << "\n";
    }

    void group(const engine::TMXObjectGroup& group) {
        out << "objectgroup " << group.name << " " << group.visible << " " << g(group.opacity) << " "
            << g(group.offsetX) << " " << g(group.offsetY) << "\n";
        for (const auto& p : group.properties) out << "groupprop " << p.first << "=" << esc(p.second) << "\n";
        // Each object is followed directly by its own points and properties, since those lines do
        // not repeat the object's id and belong to it by position alone.
        for (const engine::TMXObject& o : group.objects) {
            out << "object " << o.id << " name=" << esc(o.name) << " type=" << esc(o.type)
                << " shape=" << shapeName(o.shape) << " " << o.x << " " << o.y << " " << o.width << " " << o.height
                << " " << g(o.rotation) << " " << o.visible << " " << o.gid << " "
                << hex(o.gidFlags >> engine::kTMXFlagShift) << " text=" << esc(o.text) << "\n";
            // Decided by the flag and not by the list being empty, so an object marked as having
            // points but holding none still prints a bare points line.
            if (o.hasPoints) {
                out << "points";
                for (const engine::TMXPoint& p : o.points) out << " " << p.x << "," << p.y;
                out << "\n";
            }
            for (const auto& p : o.properties) out << "objprop " << p.first << "=" << esc(p.second) << "\n";
        }
    }

    void image(const engine::TMXImageLayerInfo& l) {
        out << "imagelayer " << l.name << " image=" << l.imageSource << " " << l.visible << " " << g(l.opacity) << " "
            << g(l.offsetX) << " " << g(l.offsetY) << "\n";
    }
};

// The layer names of a map file in file order, group layers walked through, with their kinds.
std::vector<std::pair<char, std::string>> layerOrder(const std::string& text) {
    // A plain text scan, not an XML parse: at every opening bracket the three tag names are tried,
    // and nesting is ignored, which is how group layers get walked through. It depends on each
    // layer tag carrying a name attribute.
    std::vector<std::pair<char, std::string>> order;
    // The blank after each tag name makes the match exact, so a longer tag that merely starts the
    // same way is passed over. Closing tags fail on their slash.
    const std::pair<const char*, char> kinds[] = {{"<layer ", 'l'}, {"<objectgroup ", 'o'}, {"<imagelayer ", 'i'}};
    for (size_t at = 0; (at = text.find('<', at)) != std::string::npos; ++at) {
        for (const auto& kind : kinds) {
            if (text.compare(at, std::strlen(kind.first), kind.first) != 0) continue;
            const size_t name = text.find("name=\"", at);
            // The 6 is the length of the text from name up to and including the opening quote. A
            // tag with id="1" name="ground" therefore yields ground, wherever the attribute stands
            // in the tag.
            order.emplace_back(kind.second, text.substr(name + 6, text.find('"', name + 6) - name - 6));
        }
    }
    return order;
}

std::string engineFacts(const std::string& name, engine::LogRecorder& logs) {
    std::vector<unsigned char> bytes;
    if (!engine::FileUtils::readWholeFile(kCorpus + "/" + name, bytes)) return "unreadable";
    // Tilesets and templates are resolved against the corpus folder, the same base that is passed
    // to the independent reader, so both open the same files.
    const engine::TMXFileLoader loader = [](const std::string& file, std::vector<unsigned char>& out) {
        return engine::FileUtils::readWholeFile(kCorpus + "/" + file, out);
    };
    // Starts the count at the parse, so that the recorder holds only what reading this map has to
    // say.
    logs.clear();
    engine::TMXMapInfo map;
    Facts facts;
    facts.out << "file " << name << "\n";
    // A refused map is a fact too: it yields its file line and the word refused, and nothing half
    // read is printed.
    if (!map.parse(reinterpret_cast<const char*>(bytes.data()), bytes.size(), name, loader)) {
        facts.out << "refused\n";
        return facts.out.str();
    }
    facts.out << "map " << map.orientation << " " << map.mapWidth << " " << map.mapHeight << " " << map.tileWidth << " "
              << map.tileHeight << "\n";
    for (const auto& p : map.properties) facts.out << "mapprop " << p.first << "=" << esc(p.second) << "\n";
    for (const engine::TMXTilesetInfo& t : map.tilesets) facts.tileset(t);
    // One cursor per list, moved on only when kind and name match the next entry from the file. If
    // the engine had dropped B from A, B, C, then A would print, B would be reported missing with
    // the cursor resting on C, and C would match again.
    size_t l = 0, o = 0, i = 0;
    for (const auto& entry : layerOrder(std::string(bytes.begin(), bytes.end()))) {
        if (entry.first == 'l' && l < map.layers.size() && map.layers[l].name == entry.second)
            facts.layer(map.layers[l++]);
        else if (entry.first == 'o' && o < map.objectGroups.size() && map.objectGroups[o].name == entry.second)
            facts.group(map.objectGroups[o++]);
        else if (entry.first == 'i' && i < map.imageLayers.size() && map.imageLayers[i].name == entry.second)
            facts.image(map.imageLayers[i++]);
        else
            facts.out << "missing " << entry.second << "\n";
    }
    for (const auto& tile : map.tileProperties)
        for (const auto& p : tile.second)
            facts.out << "tileprop " << tile.first << " " << p.first << "=" << esc(p.second) << "\n";
    return facts.out.str();
}

struct CorpusMap {
    const char* name;
    // An entry may be just a fragment, such as "wang sets", but it has to pick out exactly one
    // line of that map's log.
    std::vector<const char*> logs;  // what each log line of the read must say, in any order
};

// Both readers get this list in this order, and their outputs are compared as one text, so the
// order of the entries fixes the order of the facts. A new map needs its full set of expected log
// lines, an empty list if it logs nothing.
const CorpusMap kMaps[] = {
    {"maps/external.tmx",
     {"maps/external.tmx: the tileset file sets/missing.tsx is missing",
      "sets/terrain.tsx: tileset \"terrain\": the tile offset is skipped",
      "sets/terrain.tsx: tileset \"terrain\": collision shapes of tiles are skipped",
      "sets/terrain.tsx: tileset \"terrain\": terrain and wang sets are skipped"}},
    {"maps/groups.tmx",
     {"sets/terrain.tsx: tileset \"terrain\": the tile offset is skipped",
      "sets/terrain.tsx: tileset \"terrain\": collision shapes of tiles are skipped",
      "sets/terrain.tsx: tileset \"terrain\": terrain and wang sets are skipped"}},
    {"maps/templates.tmx",
     {"maps/templates.tmx: the template file templates/missing.tx is missing",
      "maps/templates.tmx: the template file templates/stranger.tx uses a tileset the map does not hold "
      "(sets/elsewhere.tsx); its tile is dropped",
      "tile offset", "collision shapes", "wang sets"}},
    {"maps/shapes.tmx",
     {"maps/shapes.tmx: the class property \"nested\" is skipped", "tile offset", "collision shapes", "wang sets"}},
    {"maps/hexagonal.tmx",
     {"maps/hexagonal.tmx: the orientation \"hexagonal\" is read, but the world places tiles and objects as on an "
      "orthogonal map",
      "tile offset", "collision shapes", "wang sets"}},
    {"maps/isometric.tmx", {"the orientation \"isometric\"", "tile offset", "collision shapes", "wang sets"}},
    {"maps/staggered.tmx", {"the orientation \"staggered\"", "tile offset", "collision shapes", "wang sets"}},
    {"maps/compressed.tmx", {"tile offset", "collision shapes", "wang sets"}},
    {"maps/infinite.tmx", {"maps/infinite.tmx: infinite maps are not supported"}},
    {"maps/unsupported.tmx",
     {"maps/unsupported.tmx: layer \"ground\" uses the encoding \"base64\" with compression \"lzma\", which is not "
      "supported"}},
};

TEST(TMXCorpus, AgreesWithTheIndependentReaderInEveryFact) {
    std::vector<std::string> argv = {
        BRAMBLE_PYTHON, std::string(BRAMBLE_SOURCE_DIR) + "/tests/engine/tilemap/tmx_facts.py", "--base", kCorpus};
    for (const CorpusMap& m : kMaps) argv.push_back(m.name);
    const test_support::ProgramRun run = test_support::runProgram(argv, test_support::ChildOutput::Capture);
    // The program's output is the message here because on failure it may hold the error instead of
    // facts.
    ASSERT_EQ(run.status, 0) << run.output;
    std::string ours;
    for (const CorpusMap& m : kMaps) {
        // A recorder per map, so lines logged for one cannot be counted for another that shares
        // the same tileset.
        engine::LogRecorder logs;
        const std::string facts = engineFacts(m.name, logs);
        ours += facts;
        // Every line names its file and what is skipped or refused; nothing else is said.
        const std::vector<std::string> lines = logs.lines();
        for (const char* expected : m.logs) EXPECT_EQ(logs.count(expected), 1u) << m.name << ": " << expected;
        // The loop above finds the expected lines; comparing the totals catches one that nobody
        // expected.
        EXPECT_EQ(lines.size(), m.logs.size()) << m.name;
        // The fragment occurs in .tmx, .tsx and .tx alike, so it stands for a line that mentions
        // one of the map's files.
        for (const std::string& line : lines) EXPECT_NE(line.find(".t"), std::string::npos) << line;
    }
    // This is the check that decides. The loop below follows the independent output and would not
    // notice surplus lines at the end of ours.
    EXPECT_EQ(ours, run.output);
    // Line by line, for a readable failure.
    std::istringstream a(ours), b(run.output);
    std::string la, lb;
    int n = 0;
    while (std::getline(b, lb)) {
        ++n;
        // Keeps the loop going when our text ends first, so the first line we lack is reported
        // against a visible marker.
        if (!std::getline(a, la)) la = "<none>";
        if (la != lb) {
            ADD_FAILURE() << "line " << n << ": ours \"" << la << "\", independent \"" << lb << "\"";
            // Stops at the first difference, because one lost or added line shifts the rest and
            // would report them as different too.
            break;
        }
    }
}

}  // namespace
