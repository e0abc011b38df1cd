#pragma once

namespace engine::ui {
class Widget;
}

// What collects the widgets of a layout for a script: each widget as it is built (depth-first pre-order),
// then one call when the file is done.
class UILayoutWidgetSink {
public:
    virtual ~UILayoutWidgetSink() = default;
    virtual void addAssignWidget(engine::ui::Widget* widget) = 0;
    virtual void onWidgetsAssigned() = 0;
};
