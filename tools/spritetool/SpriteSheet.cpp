/*
 * Turns a folder of PNG frames into one packed picture and a JSON text that refers to it. CutSheet
 * drives the work: it reads the files in sorted order, splits each name into animation and step,
 * trims the picture to its opaque box and reuses a stored module when the pixels match. Packing
 * has to wait until the whole folder is read, because the sheet's width depends on the sum of the
 * module areas. It also has to come before the drawing and the JSON, since both use the positions
 * it stores in the modules. Modules, frames and animations are numbered from 1.
 */
#include "tools/spritetool/SpriteSheet.h"

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <system_error>
#include <vector>

namespace {

// Sheets are kept to what a phone's texture can be.
constexpr int kMaxSheetSide = 4096;

// A width of 0 means that no pixel was opaque; CutSheet tests this before cutting.
struct Trimmed {
    int x = 0, y = 0, width = 0, height = 0;  // the opaque box inside the frame picture
};

// The id is the module's place in the vector plus one; sheetX and sheetY stay 0 until Pack sets
// them.
struct Module {
    int id = 0;
    engine::Image pixels;
    int sheetX = 0, sheetY = 0;
};

// partX and partY run from the origin to the trimmed box's top-left corner, so they are negative
// for a box left of or above the origin.
struct Frame {
    int id = 0;
    int module = 0;  // 0: nothing opaque
    int partX = 0, partY = 0;
};

// The number comes from the file name and only orders the steps; the frame is a Frame id, not an
// index.
struct Step {
    long long number = 0;
    int frame = 0;
};

// Starts with an inside-out box that the first opaque pixel collapses onto itself. An alpha of 1
// already counts as opaque. Opaque columns 3 to 7 give x 3 and width 7 - 3 + 1 = 5.
Trimmed OpaqueBox(const engine::Image& image) {
    int left = image.getWidth(), top = image.getHeight(), right = -1, bottom = -1;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixel(x, y).a != 0) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    // right is still -1 only if no pixel passed the alpha test; without this return the width
    // would come out negative.
    if (right < 0) return Trimmed{};
    return Trimmed{left, top, right - left + 1, bottom - top + 1};
}

// The box must lie inside the image and not be empty, as OpaqueBox yields for a picture with an
// opaque pixel.
engine::Image Cut(const engine::Image& image, const Trimmed& box) {
    engine::Image cut(box.width, box.height);
    for (int y = 0; y < box.height; ++y)
        for (int x = 0; x < box.width; ++x) cut.setPixel(x, y, image.getPixel(box.x + x, box.y + y));
    return cut;
}

// "walk_2_01" -> ("walk_2", 1); "idle" -> ("idle", 0).
bool SplitName(const std::string& stem, std::string& animation, long long& step) {
    size_t digits = stem.size();
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(stem[digits - 1]))) --digits;
    // The digits count as a step only after an underscore with something before it, so "hit12" and
    // "_5" are whole animation names. The limit of nine digits keeps std::stoll in range; a longer
    // number stays part of the name.
    if (digits < stem.size() && digits > 1 && stem[digits - 1] == '_' && stem.size() - digits <= 9) {
        animation = stem.substr(0, digits - 1);
        step = std::stoll(stem.substr(digits));
    } else {
        animation = stem;
        step = 0;
    }
    return !animation.empty();
}

// Shelf packing, tallest first, into the narrowest power-of-two width that keeps the sheet about square.
bool Pack(std::vector<Module>& modules, int padding, int& width, int& height) {
    // Padding is counted once per module to the right and below. Four 20x30 modules with padding 1
    // give 4 * 21 * 31 = 2604, and widest is 21.
    long long area = 0;
    int widest = 1;
    for (const Module& m : modules) {
        area += static_cast<long long>(m.pixels.getWidth() + padding) * (m.pixels.getHeight() + padding);
        widest = std::max(widest, m.pixels.getWidth() + padding);
    }
    // In that example 16 is too narrow, 32 * 32 = 1024 is less than 2604, and 64 is enough.
    width = 16;
    while (width < widest || static_cast<long long>(width) * width < area) width *= 2;
    if (width > kMaxSheetSide) return false;
    // Sorting pointers leaves the modules themselves in id order while their positions are still
    // written into the caller's vector.
    std::vector<Module*> order;
    for (Module& m : modules) order.push_back(&m);
    std::stable_sort(order.begin(), order.end(),
                     [](const Module* a, const Module* b) { return a->pixels.getHeight() > b->pixels.getHeight(); });
    int x = 0, y = 0, shelf = 0;
    for (Module* m : order) {
        // The test leaves out the padding, as none is needed at the right edge. In the example
        // three modules stand at x 0, 21 and 42; the fourth would end at 83, so it starts a new
        // shelf at y 30 + 1 = 31, and the height becomes 61.
        if (x + m->pixels.getWidth() > width) x = 0, y += shelf + padding, shelf = 0;
        m->sheetX = x, m->sheetY = y;
        x += m->pixels.getWidth() + padding;
        shelf = std::max(shelf, m->pixels.getHeight());
    }
    // With no modules at all the sheet is still 16x1, not an empty picture.
    height = std::max(1, y + shelf);
    return height <= kMaxSheetSide;
}

}  // namespace

// Every failure returns before result is touched, so the caller's result changes only on success.
bool CutSheet(const SheetOptions& options, SheetResult& result, std::string& reason, const SheetProgress& progress) {
    namespace fs = std::filesystem;
    std::error_code error;
    std::vector<fs::path> files;
    for (fs::directory_iterator it(options.folder, error), end; !error && it != end; it.increment(error)) {
        std::string extension = it->path().extension().string();
        std::transform(extension.begin(), extension.end(), extension.begin(), ::tolower);
        if (extension == ".png" && it->is_regular_file()) files.push_back(it->path());
    }
    if (error) {
        reason = "cannot read the folder " + options.folder;
        return false;
    }
    if (files.empty()) {
        reason = "no PNG frames in " + options.folder;
        return false;
    }
    // Directory order is unspecified; sorting makes the ids and the packing repeatable for the
    // same folder.
    std::sort(files.begin(), files.end());

    std::vector<Module> modules;
    std::vector<Frame> frames;
    std::map<std::string, std::vector<Step>> steps;  // by animation name
    std::vector<std::string> animationOrder;
    for (size_t i = 0; i < files.size(); ++i) {
        std::string animation;
        long long number = 0;
        if (!SplitName(files[i].stem().string(), animation, number)) {
            reason = files[i].filename().string() + ": the name gives no animation";
            return false;
        }
        engine::Image picture;
        if (!picture.loadPNG(files[i].string())) {
            reason = "cannot read the PNG frame " + files[i].string();
            return false;
        }
        Frame frame;
        frame.id = static_cast<int>(frames.size()) + 1;
        const Trimmed box = OpaqueBox(picture);
        if (box.width > 0) {
            engine::Image cut = Cut(picture, box);
            // The width is compared as well, because pictures of different shapes, such as 2x8 and
            // 4x4 in one colour, can hold the same run of pixels.
            const auto same = std::find_if(modules.begin(), modules.end(), [&cut](const Module& m) {
                return m.pixels.getWidth() == cut.getWidth() && m.pixels.getData() == cut.getData();
            });
            if (same != modules.end()) {
                frame.module = same->id;
            } else {
                frame.module = static_cast<int>(modules.size()) + 1;
                modules.push_back(Module{frame.module, std::move(cut), 0, 0});
            }
            // A 32x32 picture with its box at (10, 4) has the default origin (16, 32), so its part
            // lies at (-6, -28). This offset makes up for the trimmed border.
            const int originX = options.originX >= 0 ? options.originX : picture.getWidth() / 2;
            const int originY = options.originY >= 0 ? options.originY : picture.getHeight();
            frame.partX = box.x - originX;
            frame.partY = box.y - originY;
        }
        frames.push_back(frame);
        // The map iterates by name, so a separate list keeps the order in which animations first
        // appear.
        if (steps.find(animation) == steps.end()) animationOrder.push_back(animation);
        steps[animation].push_back(Step{number, frame.id});
        // The default progress is an empty std::function, and calling that would throw.
        if (progress) progress(static_cast<int>(i) + 1, static_cast<int>(files.size()));
    }

    int width = 0, height = 0;
    if (!Pack(modules, std::max(options.padding, 0), width, height)) {
        reason = "the frames do not fit a sheet of " + std::to_string(kMaxSheetSide) + " pixels a side";
        return false;
    }
    result.sheet = engine::Image(width, height);
    for (const Module& m : modules)
        for (int y = 0; y < m.pixels.getHeight(); ++y)
            for (int x = 0; x < m.pixels.getWidth(); ++x)
                result.sheet.setPixel(m.sheetX + x, m.sheetY + y, m.pixels.getPixel(x, y));

    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> w(buffer);
    const std::string name = options.name.empty() ? fs::path(options.folder).filename().string() : options.name;
    w.StartObject();
    w.Key("name"), w.String(name.c_str());
    w.Key("images"), w.StartArray(), w.StartObject();
    w.Key("id"), w.Int(1), w.Key("file"), w.String(options.imageFile.c_str());
    w.EndObject(), w.EndArray();
    w.Key("modules"), w.StartArray();
    for (const Module& m : modules) {
        w.StartObject();
        w.Key("id"), w.Int(m.id), w.Key("image"), w.Int(0), w.Key("x"), w.Int(m.sheetX), w.Key("y"), w.Int(m.sheetY);
        w.Key("width"), w.Int(m.pixels.getWidth()), w.Key("height"), w.Int(m.pixels.getHeight());
        w.EndObject();
    }
    w.EndArray();
    w.Key("frames"), w.StartArray();
    for (const Frame& f : frames) {
        w.StartObject();
        w.Key("id"), w.Int(f.id), w.Key("parts"), w.StartArray();
        // A fully transparent frame keeps an empty parts list, so its step still takes up its time
        // in the animation.
        if (f.module != 0) {
            w.StartObject();
            w.Key("module"), w.Int(f.module), w.Key("x"), w.Int(f.partX), w.Key("y"), w.Int(f.partY);
            w.EndObject();
        }
        w.EndArray(), w.EndObject();
    }
    w.EndArray();
    w.Key("animations"), w.StartArray();
    int animationId = 0;
    for (const std::string& animation : animationOrder) {
        std::vector<Step>& list = steps[animation];
        // File order puts "walk_10" before "walk_2"; sorting by number puts 2 first. Equal
        // numbers, as in "walk_1" and "walk_01", keep file order, and a plain "walk" is step 0 of
        // the same animation.
        std::stable_sort(list.begin(), list.end(), [](const Step& a, const Step& b) { return a.number < b.number; });
        w.StartObject();
        w.Key("id"), w.Int(++animationId), w.Key("name"), w.String(animation.c_str()), w.Key("steps"), w.StartArray();
        for (const Step& step : list) {
            w.StartObject();
            w.Key("x"), w.Int(0), w.Key("y"), w.Int(0), w.Key("duration"), w.Int(options.ticks);
            w.Key("frame"), w.Int(step.frame);
            w.EndObject();
        }
        w.EndArray(), w.EndObject();
    }
    w.EndArray();
    w.EndObject();
    result.description = std::string(buffer.GetString(), buffer.GetSize()) + "\n";
    result.frames = static_cast<int>(frames.size());
    result.modules = static_cast<int>(modules.size());
    result.animations = animationId;
    return true;
}
