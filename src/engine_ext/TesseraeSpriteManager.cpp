/*
 * Loads sprite data sets by name and keeps them in a cache. A request that misses the cache reads
 * one file and hands its bytes either to the set's own binary reader or to the text parser here.
 * The text parser cuts the data into lines and runs them through a state machine, where the state
 * says which block a line belongs to. The set being filled, the frame waiting for its id, the open
 * frame and the open animation are members, because one line starts them and later lines add to
 * them. The text parser therefore works only while m_filling is set.
 */
#include "src/engine_ext/TesseraeSpriteManager.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "src/common/RuntimeServices.h"

namespace {

// The text before "//" on a line.
std::string Code(const std::string& line) {
    // The rest of the parser works on this cut text, so a keyword, brace or "0x" inside a comment
    // has no effect.
    const size_t comment = line.find("//");
    return comment == std::string::npos ? line : line.substr(0, comment);
}

// The text between the first pair of double quotes, or empty.
std::string Quoted(const std::string& text) {
    const size_t open = text.find('"');
    if (open == std::string::npos) return std::string();
    // The search starts one past the opening quote, or it would find that same quote again. For
    // FRAME "run" the quotes are at 6 and 10, which gives a length of 10 - 6 - 1 = 3.
    const size_t close = text.find('"', open + 1);
    return close == std::string::npos ? std::string() : text.substr(open + 1, close - open - 1);
}

// Fields separated by tabs (and spaces), empty ones skipped.
std::vector<std::string> Fields(const std::string& text) {
    std::vector<std::string> fields;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = text.find_first_of("\t ", at);
        // Two separators in a row give an empty piece, which is dropped, so columns may be padded
        // freely. The last piece has no separator after it and runs to the end of the text.
        const std::string field = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (!field.empty()) fields.push_back(field);
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return fields;
}

// A number in decimal, or hexadecimal after "0x"; false when the field is not one.
bool Number(const std::string& field, int& value) {
    if (field.empty()) return false;
    char* end = nullptr;
    // Base 0 takes the base from the prefix, so "16" and "0x10" both give 16.
    const long parsed = std::strtol(field.c_str(), &end, 0);
    // The whole field has to be used up, so "12px" is refused. value is written only on success,
    // and a failed field leaves the caller's default in place.
    if (end == field.c_str() || *end != '\0') return false;
    value = static_cast<int>(parsed);
    return true;
}

// The id on a line holding "0x" and a hexadecimal number.
bool HexId(const std::string& text, int& value) {
    const size_t at = text.find("0x");
    if (at == std::string::npos) return false;
    char* end = nullptr;
    // Reading starts at the "0x" itself, which base 16 accepts, so "0x1A" gives 26. Text before
    // the prefix and after the digits is ignored, unlike in Number.
    value = static_cast<int>(std::strtol(text.c_str() + at, &end, 16));
    return end != text.c_str() + at;
}

}  // namespace

TesseraeSpriteManager* TesseraeSpriteManager::Instance() {
    return RuntimeServices::Find(&RuntimeServices::spriteDataManager, "TesseraeSpriteManager::Instance");
}

// The name alone is the cache key. A later request with another batch or form gets the set as the
// first request loaded it.
TesselSpriteInfo* TesseraeSpriteManager::GetSpriteInfo(const char* name, unsigned int batch, bool binary) {
    if (name == nullptr || *name == '\0') return nullptr;
    for (const auto& info : m_loaded)
        if (info->name == name) return info.get();

    auto info = std::make_unique<TesselSpriteInfo>();
    // Batch 1 gives layer 0, batch 10 gives layer 9, and larger ones stay at 9. Batch 0 has to be
    // kept out, since the unsigned subtraction would wrap and end up as layer 9. This runs before
    // the file is read so that the file can still override it.
    if (batch != 0) info->batchLayer = static_cast<int>(std::min(batch - 1, 9u));
    info->name = name;
    // The last path part names the file inside its folder; a name without a slash serves as both
    // folder and file.
    const char* slash = std::strrchr(name, '/');
    const std::string base = slash ? slash + 1 : name;
    const std::string file = std::string("animations/") + name + "/" + base + (binary ? ".bsprite" : ".sprite");
    const std::vector<unsigned char> bytes = engine::FileUtils::getInstance()->getDataFromFile(file);
    if (!bytes.empty()) {
        if (binary) {
            std::string record;
            if (!info->LoadFromBFile(reinterpret_cast<const char*>(bytes.data()), bytes.size(), &record))
                engine::log("sprite data %s: damaged %s record; the records before it are kept", file.c_str(),
                            record.c_str());
        } else {
            // The parser writes through this pointer and refuses to run while it is null. It
            // borrows the set, which the local unique_ptr still owns, and is cleared before
            // ownership moves into the cache.
            m_filling = info.get();
            if (!initWithSpriteData(reinterpret_cast<const char*>(bytes.data()), bytes.size()))
                engine::log("sprite data %s: malformed lines were skipped", file.c_str());
            m_filling = nullptr;
        }
    }
    // The cache holds pointers, so the address returned here stays good when the vector grows.
    m_loaded.push_back(std::move(info));
    return m_loaded.back().get();
}

// Returns true only if no line was malformed. The open frame and animation are reset at both ends,
// so nothing carries over from one data set to the next.
bool TesseraeSpriteManager::initWithSpriteData(const char* data, unsigned long length) {
    if (m_filling == nullptr || data == nullptr) return false;
    EParseState state = EParseState_Start;
    m_frame = nullptr;
    m_anim = nullptr;
    bool allGood = true;
    size_t at = 0;
    while (at < length) {
        // Without a further line feed the rest of the data is the last line. Then at becomes
        // length + 1 and the loop ends.
        const char* lineEnd = static_cast<const char*>(std::memchr(data + at, '\n', length - at));
        const size_t end = lineEnd ? static_cast<size_t>(lineEnd - data) : length;
        std::string line(data + at, end - at);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // The call stands on the left of && so that it still runs after an earlier line has
        // failed. Swapped, the first bad line would stop the parse of the rest.
        allGood = processStrLine(line, state) && allGood;
        at = end + 1;
    }
    // A frame is otherwise closed by the next FRAME or ANIM line, so one still open at the end of
    // the data has to be closed here.
    StoreFrame();
    m_frame = nullptr;
    m_anim = nullptr;
    m_pendingFrame.reset();  // a frame whose id line never came
    return allGood;
}

// The frame already sits in the set; this only reports its final part count. Callers clear m_frame
// afterwards, which keeps a frame from being reported twice.
void TesseraeSpriteManager::StoreFrame() {
    if (m_frame != nullptr) m_filling->NoteFrameParts(m_frame->parts.size());
}

bool TesseraeSpriteManager::processStrLine(std::string& line, EParseState& state) {
    if (m_filling == nullptr) return false;
    TesselSpriteInfo& info = *m_filling;
    // The switch handles the states that wait for one thing, and the others go on to the keyword
    // tests below it. A malformed line returns false without changing the state, so the next line
    // is read in the same block.
    const std::string code = Code(line);
    const std::vector<std::string> fields = Fields(code);
    // A keyword is the first word of its line.
    const std::string keyword = fields.empty() ? std::string() : fields[0];
    switch (state) {
        case EParseState_Start:
            if (code.find('{') != std::string::npos) state = EParseState_Images;
            return true;
        case EParseState_Images:
            if (keyword == "MODULES") {
                state = EParseState_Modules;
            } else if (keyword == "IMAGE") {
                // id, then the name token written as a quote, a dot and a backslash before the name and a
                // closing quote, then optionally TRANSP and the colour.
                auto image = std::make_unique<TesselImageInfo>();
                if (fields.size() < 3 || !Number(fields[1], image->id)) return false;
                const std::string& token = fields[2];
                // The three leading characters and the closing quote are not part of the name: a
                // token of 11 characters holds a name of 7, from index 3. A token of 4 or fewer
                // has no name and gives an empty one.
                const std::string file = token.size() > 4 ? token.substr(3, token.size() - 4) : std::string();
                // One byte is held back for the terminator, so a longer name is cut to fit the
                // fixed buffer.
                const size_t kept = std::min(file.size(), TesselImageInfo::kFileNameSize - 1);
                std::memcpy(image->fileName, file.data(), kept);
                image->fileName[kept] = '\0';
                // The image is stored further down, so a bad colour drops the whole image and not
                // just the colour.
                if (fields.size() >= 5 && fields[3] == "TRANSP" && !Number(fields[4], image->transparentColor))
                    return false;
                const int id = image->id;
                info.images[id] = std::move(image);
            }
            return true;
        case EParseState_Modules:
            if (code.find('{') != std::string::npos) state = EParseState_ModuleList;
            return true;
        case EParseState_FrameId: {
            int id = 0;
            // A FRAME line led here and created m_pendingFrame. Lines without an id are passed
            // over until one has it.
            if (!HexId(code, id)) return true;
            // A frame read again under an id already present replaces it in place, so steps that point
            // at it stay valid.
            std::unique_ptr<TesselFrameInfo>& slot = info.frames[id];
            if (slot)
                *slot = std::move(*m_pendingFrame);
            else
                slot = std::move(m_pendingFrame);
            // Moving the contents out leaves the emptied frame object behind, and this frees it.
            // After the other branch it does nothing.
            m_pendingFrame.reset();
            // Set after the move, which would otherwise overwrite it with the pending frame's own
            // id.
            slot->id = id;
            m_frame = slot.get();
            state = EParseState_FrameParts;
            return true;
        }
        case EParseState_AnimId:
            // The animation's id is not stored. It just opens the step list, and animations are
            // kept in file order.
            if (code.find("0x") != std::string::npos) state = EParseState_AnimSteps;
            return true;
        default:
            break;
    }

    // States 3, 5 and 7: a new frame or animation, or a line of the current block.
    if (keyword == "FRAME") {
        // Closes the frame before this one. Coming from the module list there is none open, and
        // the call does nothing.
        StoreFrame();
        m_frame = nullptr;
        m_pendingFrame = std::make_unique<TesselFrameInfo>();
        const std::string name = Quoted(code);
        // A null name means the line had no quoted text.
        if (!name.empty()) m_pendingFrame->name = std::make_unique<std::string>(name);
        state = EParseState_FrameId;
        return true;
    }
    if (keyword == "ANIM" && state != EParseState_ModuleList) {
        StoreFrame();
        m_frame = nullptr;
        auto anim = std::make_unique<TesselAnimInfo>();
        const std::string name = Quoted(code);
        if (!name.empty()) anim->name = std::make_unique<std::string>(name);
        // Taken before the unique_ptr is moved away; the animation itself stays at the same
        // address.
        m_anim = anim.get();
        info.animations.push_back(std::move(anim));
        state = EParseState_AnimId;
        return true;
    }
    if (keyword == "MD" && state == EParseState_ModuleList) {
        // id, MD_IMAGE, image index, x, y, width, height, then an optional quoted name.
        auto module = std::make_unique<TesselModuleInfo>();
        // The tests stop at the first bad field, and the module is then dropped whole.
        if (fields.size() < 8 || !Number(fields[1], module->id) || fields[2] != "MD_IMAGE" ||
            !Number(fields[3], module->imageIndex) || !Number(fields[4], module->x) || !Number(fields[5], module->y) ||
            !Number(fields[6], module->width) || !Number(fields[7], module->height))
            return false;
        // Taken from the line and not from the fields, so a name with spaces in it stays in one
        // piece.
        const std::string name = Quoted(code);
        if (!name.empty()) module->name = std::make_unique<std::string>(name);
        const int id = module->id;
        info.modules[id] = std::move(module);
        return true;
    }
    if (keyword == "FM" && state == EParseState_FrameParts && m_frame != nullptr) {
        // module id, x, y, then optionally FLIP_X and FLIP_Y.
        TesselFramePartInfo part;
        if (fields.size() < 4 || !Number(fields[1], part.moduleId) || !Number(fields[2], part.x) ||
            !Number(fields[3], part.y))
            return false;
        for (size_t i = 4; i < fields.size(); ++i) {
            // The flags may come in either order, and other words are ignored.
            if (fields[i] == "FLIP_X") part.flags |= TesselFramePartInfo::kFlipX;
            if (fields[i] == "FLIP_Y") part.flags |= TesselFramePartInfo::kFlipY;
        }
        // The module list comes before the first frame, so the modules are already in the set when
        // a part looks one up.
        part.module = info.ResolveModule(part.moduleId);
        m_frame->parts.push_back(part);
        return true;
    }
    if (keyword == "AF" && state == EParseState_AnimSteps && m_anim != nullptr) {
        // frame id, duration, x, y.
        TesselAnimFrameInfo step;
        int frameId = 0;
        // For example "AF 0x10 2 0 -3" is frame 16 for a duration of 2, moved by 0 and -3.
        if (fields.size() < 5 || !Number(fields[1], frameId) || !Number(fields[2], step.duration) ||
            !Number(fields[3], step.x) || !Number(fields[4], step.y))
            return false;
        step.frame = info.ResolveFrame(frameId);
        m_anim->steps.push_back(step);
        return true;
    }
    // Blank lines, closing braces and unknown keywords end up here and count as well formed.
    return true;
}
