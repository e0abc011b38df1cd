/*
 * Turns the scripted touches, keys and texts into calls on the view. No gesture state is kept:
 * every call of afterFrame() compares the given frame with all options and works out what is due.
 * It therefore has to run once for each frame; a skipped frame loses its events, and a repeated
 * one plays them twice. Touches go in first, then keys, then texts, each in option order.
 */
#include "host/program/HostInputFeed.h"

#include "engine/director/GLView.h"

HostInputFeed::HostInputFeed(const HostOptions& options, HostLog& log) : m_options(options), m_log(log) {}

void HostInputFeed::afterFrame(int frame, engine::GLView* view) {
    if (view == nullptr) {
        return;
    }
    for (size_t i = 0; i < m_options.touches.size(); ++i) {
        const HostOptions::TouchGesture& gesture = m_options.touches[i];
        const int id = static_cast<int>(i);
        // A tap given for frame 10 goes down after 10 and up after 11. A drag needs the frame
        // between for its move: down after 10, moved after 11, up after 12 at the target.
        const int lift = gesture.frame + (gesture.drag ? 2 : 1);
        if (frame == gesture.frame) {
            touch(*view, engine::TouchPhase::Began, id, gesture.x, gesture.y);
        } else if (gesture.drag && frame == gesture.frame + 1) {
            touch(*view, engine::TouchPhase::Moved, id, gesture.toX, gesture.toY);
        } else if (frame == lift) {
            touch(*view, engine::TouchPhase::Ended, id, gesture.drag ? gesture.toX : gesture.x,
                  gesture.drag ? gesture.toY : gesture.y);
        }
    }
    for (const HostOptions::KeyPress& press : m_options.keys) {
        if (frame == press.frame) {
            m_log.line("input: key %d pressed and released", press.keyCode);
            view->handleKey(press.keyCode, true);
            view->handleKey(press.keyCode, false);
        }
    }
    for (const HostOptions::TextInput& input : m_options.texts) {
        if (frame != input.frame) {
            continue;
        }
        if (input.text == HostOptions::kDeleteBackwardText) {
            m_log.line("input: delete backward");
            view->handleDeleteBackward();
        } else {
            m_log.line("input: text \"%s\" typed", input.text.c_str());
            view->handleInsertText(input.text);
        }
    }
}

void HostInputFeed::touch(engine::GLView& view, engine::TouchPhase phase, int id, float x, float y) {
    // The converted point is only for the log; the view gets the unconverted x and y.
    const engine::Vec2 drawing = view.convertViewToDrawing(engine::Vec2(x, y));
    const char* name = phase == engine::TouchPhase::Began   ? "down"
                       : phase == engine::TouchPhase::Moved ? "moved"
                                                            : "up";
    m_log.line("input: touch %d %s at view (%g, %g), drawing (%g, %g)", id, name, x, y, drawing.x, drawing.y);
    if (phase == engine::TouchPhase::Began) {
        view.handleTouchesBegin(1, &id, &x, &y);
    } else if (phase == engine::TouchPhase::Moved) {
        view.handleTouchesMove(1, &id, &x, &y);
    } else {
        view.handleTouchesEnd(1, &id, &x, &y);
    }
}
