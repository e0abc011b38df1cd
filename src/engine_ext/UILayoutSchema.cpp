/*
 * Turns the texts of a layout into what building it needs: a version text into a number that can
 * be compared, and a widget class name into a yes or no answer or a new widget. The two name
 * lookups keep separate lists that must name the same kinds, since a name in the first list alone
 * would count as a widget kind and still give null from createWidget.
 */
#include "src/engine_ext/UILayoutSchema.h"

#include <cstdio>

#include "src/engine_ext/UILayoutFields.h"

int getVersionInteger(const std::string& version) {
    if (version.size() < 7) return 0;
    int n[4] = {0, 0, 0, 0};
    if (std::sscanf(version.c_str(), "%d.%d.%d.%d", &n[0], &n[1], &n[2], &n[3]) != 4) return 0;
    return 1000 * n[0] + 100 * n[1] + 10 * n[2] + n[3];
}

bool isWidgetKind(const std::string& className) {
    static const char* const kKinds[] = {"Button",     "CheckBox", "Label",      "LabelAtlas",  "LoadingBar",
                                         "ScrollView", "TextArea", "TextButton", "TextField",   "ImageView",
                                         "Panel",      "Slider",   "PageView",   "LabelBMFont", "DragPanel"};
    for (const char* kind : kKinds) {
        if (className == kind) return true;
    }
    return false;
}

namespace uilayout {

Widget* createWidget(const std::string& className) {
    using namespace engine::ui;
    if (className == "Button") return Button::create();
    if (className == "CheckBox") return CheckBox::create();
    if (className == "Label") return Label::create();
    if (className == "LabelAtlas") return LabelAtlas::create();
    if (className == "LoadingBar") return LoadingBar::create();
    if (className == "ScrollView") return ScrollView::create();
    if (className == "TextArea") return TextArea::create();
    if (className == "TextButton") return TextButton::create();
    if (className == "TextField") return TextField::create();
    if (className == "ImageView") return ImageView::create();
    // The one name that differs from the class it creates.
    if (className == "Panel") return Layout::create();
    if (className == "Slider") return Slider::create();
    if (className == "PageView") return PageView::create();
    if (className == "LabelBMFont") return LabelBMFont::create();
    if (className == "DragPanel") return DragPanel::create();
    return nullptr;
}

}  // namespace uilayout
