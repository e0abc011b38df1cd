/*
 * Builds widgets from binary layouts and turns such layouts back into JSON text. A JSON layout is
 * first converted in memory, so widgetFromFile and widgetFromBFile both end in widgetFromBytes,
 * which reads header, widget tree and action block in stored order. A load keeps sink_, tooDeep_
 * and folder_ in the reader, so one reader can run only one load at a time. DumpToJson walks the
 * same order but makes no widgets and has the coder fill a document instead.
 */
#include "src/engine_ext/UILayoutReader.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/files/FileUtils.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/textures/TextureCache.h"
#include "engine/ui/UIActionManager.h"
#include "engine/ui/UIHelper.h"
#include "src/common/GlobalFlags.h"
#include "src/engine_ext/UILayoutBitsCoder.h"
#include "src/engine_ext/UILayoutFields.h"
#include "src/engine_ext/UILayoutJsonCoder.h"
#include "src/engine_ext/UILayoutWidgetSink.h"

namespace {

// The file part of a name (after its last "/").
std::string baseName(const std::string& name) {
    const size_t slash = name.find_last_of('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

// The header: version, sprite sheets, design size. Sheets are handed to `sheet`.
template <class Sheet>
void readHeader(UILayoutBitsCoder& coder, float& designWidth, float& designHeight, const Sheet& sheet) {
    const std::string version = coder.String("version");
    coder.older = getVersionInteger(version) < kNewerLayoutVersion;
    const int sheets = coder.Array("textures");
    for (int i = 0; i < sheets && coder.ok(); ++i) {
        sheet(coder.StringItem());
    }
    coder.EndArray();
    designWidth = coder.Float("designWidth");
    designHeight = coder.Float("designHeight");
}

// Walks one record without building (the dump), with the same depth cap.
bool codeRecord(UILayoutBitsCoder& coder, int depth) {
    // False means too deep and nothing else: damaged data ends the loop below and still gives
    // true, so the caller must also test coder.ok().
    if (depth > kMaxLayoutDepth) return false;
    const std::string kind = coder.String("classname");
    coder.Object("options");
    uilayout::kindFields(coder, kind, nullptr, nullptr);
    coder.EndObject();
    const int children = coder.Array("children");
    for (int i = 0; i < children && coder.ok(); ++i) {
        coder.Item();
        if (!codeRecord(coder, depth + 1)) return false;
        coder.EndItem();
    }
    coder.EndArray();
    return true;
}

}  // namespace

std::string UILayoutBinaryName(const std::string& fileName) {
    // Both positions matter because a folder may hold a dot: "ui/main.json" gives "ui/main.bui",
    // while "ui.v2/main" has its last dot before the slash and gives "ui.v2/main.bui".
    const size_t dot = fileName.find_last_of('.');
    const size_t slash = fileName.find_last_of('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return fileName + ".bui";
    return fileName.substr(0, dot + 1) + "bui";
}

void UILayoutReader::SetUITexFormat(bool scale9) {
    // This changes the cache-wide default, not one texture: 16 bits a pixel instead of 32 on
    // low-end phones, unless scale9 is set. It stays in force until set again, which
    // widgetFromBytes does once it has read a layout.
    const bool low = !scale9 && g_bIsLowEndPhone;
    engine::TextureCache::getInstance()->setDefaultPixelFormat(low ? engine::PixelFormat::RGBA4444
                                                                   : engine::PixelFormat::RGBA8888);
}

engine::ui::Widget* UILayoutReader::widgetFromFile(const std::string& fileName, UILayoutWidgetSink* sink) {
    if (g_bIsUseBFile) return widgetFromBFile(UILayoutBinaryName(fileName), sink);
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::vector<unsigned char> text = files->getDataFromFile(files->fullPathForFilename(fileName));
    std::vector<unsigned char> bytes;
    std::string error;
    if (text.empty() || !UILayoutJsonCoder::Build(std::string(text.begin(), text.end()), bytes, error)) {
        engine::log("layout %s cannot be read: %s", fileName.c_str(), text.empty() ? "no such file" : error.c_str());
        return nullptr;
    }
    // The name also decides the folder of the sheets and the name the actions are filed under:
    // "main.json" here, "main.bui" on the binary path.
    return widgetFromBytes(bytes.data(), bytes.size(), fileName, sink);
}

engine::ui::Widget* UILayoutReader::widgetFromBFile(const std::string& fileName, UILayoutWidgetSink* sink) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    std::vector<unsigned char> data = files->getDataFromFile(files->fullPathForFilename(fileName));
    if (data.empty() || data[0] == 0) {
        engine::log("read b file[%s] error!\n", fileName.c_str());
        return nullptr;
    }
    return widgetFromBytes(data.data(), data.size(), fileName, sink);
}

engine::ui::Widget* UILayoutReader::widgetFromBytes(const unsigned char* data, size_t size, const std::string& fileName,
                                                    UILayoutWidgetSink* sink) {
    if (!data || size == 0 || data[0] == 0) {
        engine::log("read b file[%s] error!\n", fileName.c_str());
        return nullptr;
    }
    // Held only for this load; each exit below clears it so that no pointer to the caller's sink
    // stays behind.
    sink_ = sink;
    tooDeep_ = false;
    const size_t slash = fileName.find_last_of('/');
    folder_ = slash == std::string::npos ? std::string() : fileName.substr(0, slash + 1);

    UILayoutBitsCoder coder(data, size, nullptr);
    float designWidth = 0.0f, designHeight = 0.0f;
    readHeader(coder, designWidth, designHeight, [this](const std::string& sheet) {
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(folder_ + sheet);
    });
    engine::ui::UIHelper* helper = engine::ui::UIHelper::getInstance();
    if (designWidth > 0 && designHeight > 0) {
        helper->setFileDesignSize(engine::Size(designWidth, designHeight));
    } else {
        engine::log("Read design size error!");
        helper->setFileDesignSize(engine::Director::getInstance()->getWinSize());
    }

    // Null has two meanings: damaged or too deep data, or a class that makes no widget. The second
    // is no failure: coder.ok() can still hold, and the load then ends normally with a null
    // result.
    engine::ui::Widget* root = coder.ok() ? widgetFromBuff(coder, 1) : nullptr;
    if (root && root->isContainer() && root->getContentSize().width == 0 && root->getContentSize().height == 0) {
        root->setSize(engine::Size(designWidth, designHeight));
    }
    std::vector<engine::ui::ActionObject*> actions;
    // The block is read even without a root, so damage in it still refuses the layout. There is
    // then no list to collect actions in.
    uilayout::actionBlock(coder, root, root ? &actions : nullptr);
    engine::TextureCache::getInstance()->setDefaultPixelFormat(engine::PixelFormat::RGBA8888);

    const bool good = coder.ok() && !tooDeep_;
    // Actions are registered only once the whole file has been read well, so a refused layout adds
    // none. Its sheets and design size were applied earlier and stay.
    if (good && root) {
        engine::ui::UIActionManager* manager = engine::ui::UIActionManager::getInstance();
        for (engine::ui::ActionObject* action : actions) manager->addActionObject(baseName(fileName), action);
    }
    // Gives up this function's reference on each action, registered or not.
    for (engine::ui::ActionObject* action : actions) action->release();
    if (!good) {
        if (tooDeep_) {
            engine::log("layout %s nests widgets deeper than %d; refused", fileName.c_str(), kMaxLayoutDepth);
        } else {
            engine::log("layout %s is cut short or damaged near byte %zu; refused", fileName.c_str(), coder.position());
        }
        sink_ = nullptr;
        return nullptr;
    }
    // Reached only by good loads; a refused one may already have called addAssignWidget.
    if (sink_) sink_->onWidgetsAssigned();
    sink_ = nullptr;
    return root;
}

engine::ui::Widget* UILayoutReader::widgetFromBuff(UILayoutBitsCoder& coder, int depth) {
    if (depth > kMaxLayoutDepth) {
        tooDeep_ = true;
        // Failing the coder makes the loops of all enclosing records stop; tooDeep_ keeps the
        // cause for the log.
        coder.fail();
        return nullptr;
    }
    const std::string kind = coder.String("classname");
    engine::ui::Widget* widget = coder.ok() ? uilayout::createWidget(kind) : nullptr;
    // Runs even with a null widget: the fields must be read past, or the child count would be
    // taken from the wrong bits. The Object and Item calls of codeRecord are left out here because
    // they stand for no bits in the file.
    uilayout::kindFields(coder, kind, widget, this);
    if (!coder.ok()) return nullptr;
    if (widget && sink_) sink_->addAssignWidget(widget);
    const int children = coder.Array("children");
    for (int i = 0; i < children && coder.ok(); ++i) {
        engine::ui::Widget* child = widgetFromBuff(coder, depth + 1);
        // Children of a record that makes no widget are read and dropped (autoreleased).
        if (child && widget) widget->addChild(child);
    }
    coder.EndArray();
    return coder.ok() ? widget : nullptr;
}

bool UILayoutReader::DumpToJson(const unsigned char* data, size_t size, std::string& json, std::string& error) {
    if (!data || size == 0 || data[0] == 0) {
        error = "not a layout file (empty, or its first byte is 0)";
        return false;
    }
    rapidjson::Document document;
    UILayoutBitsCoder coder(data, size, &document);
    float designWidth = 0.0f, designHeight = 0.0f;
    readHeader(coder, designWidth, designHeight, [](const std::string&) {});
    coder.Object("widgetTree");
    const bool shallow = codeRecord(coder, 1);
    coder.EndObject();
    uilayout::actionBlock(coder, nullptr, nullptr);
    // Depth is tested first: a walk cut off there leaves the coder inside a record, so the action
    // block is read from the wrong place and may fail as well.
    if (!shallow) {
        error = "widgets nest deeper than " + std::to_string(kMaxLayoutDepth);
        return false;
    }
    if (!coder.ok()) {
        error = "cut short or damaged near byte " + std::to_string(coder.position());
        return false;
    }
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    document.Accept(writer);
    json.assign(buffer.GetString(), buffer.GetSize());
    return true;
}
