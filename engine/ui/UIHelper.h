#pragma once

#include <string>

#include "engine/base/Geometry.h"

namespace engine::ui {

class Widget;

// Finding widgets in a tree (depth first, the root included) and the layouts' design size.
class UIHelper {
public:
    static UIHelper* getInstance();
    static void destroyInstance();

    static Widget* seekWidgetByTag(Widget* root, int tag);
    static Widget* seekWidgetByName(Widget* root, const std::string& name);
    static Widget* seekActionWidgetByActionTag(Widget* root, int actionTag);

    void setFileDesignSize(const Size& size) { designSize_ = size; }
    const Size& getFileDesignSize() const { return designSize_; }

private:
    Size designSize_;
};

}  // namespace engine::ui
