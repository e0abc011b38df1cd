#pragma once

#include <string>
#include <vector>

#include "src/engine_ext/UILayoutSchema.h"

namespace engine::ui {
class Widget;
}
class UILayoutBitsCoder;
class UILayoutWidgetSink;

// Reads the binary layout files (".bui") into widget trees: the sprite sheets they name are loaded first,
// the design size goes to the UI helper, every widget built is handed to the sink (a script's collector)
// and the animations go to the UI action manager under the file's name without its folder.
//
// A file that is cut short or damaged anywhere (a read past the end, a count larger than the data left,
// widgets nested deeper than kMaxLayoutDepth) gives no widget and a log line; the texture format is set
// back to 32 bits in every case.
class UILayoutReader : public UILayoutContext {
public:
    UILayoutReader() = default;

    // The UI kit's layout request: with g_bIsUseBFile set, the name's extension becomes "bui" and the
    // binary file is read; otherwise the JSON layout form is read (coded into the binary form in memory).
    engine::ui::Widget* widgetFromFile(const std::string& fileName, UILayoutWidgetSink* sink);
    // The layout in file `fileName` (already with the "bui" extension; search paths apply).
    engine::ui::Widget* widgetFromBFile(const std::string& fileName, UILayoutWidgetSink* sink);
    // The same from bytes in memory; `fileName` gives the layout folder and the animations' name.
    engine::ui::Widget* widgetFromBytes(const unsigned char* data, size_t size, const std::string& fileName,
                                        UILayoutWidgetSink* sink);

    // The JSON form of a file's bytes (what uitool dumps); false with a reason when the file is damaged.
    static bool DumpToJson(const unsigned char* data, size_t size, std::string& json, std::string& error);

    std::string inFolder(const std::string& name) const override { return folder_ + name; }
    void SetUITexFormat(bool scale9) override;

private:
    // One widget record with its children, read at the coder's position; null when it makes no widget.
    engine::ui::Widget* widgetFromBuff(UILayoutBitsCoder& coder, int depth);

    std::string folder_;
    UILayoutWidgetSink* sink_ = nullptr;
    bool tooDeep_ = false;
};

// The file name with its extension (everything after the last ".") replaced by "bui", or "bui" added.
std::string UILayoutBinaryName(const std::string& fileName);
