#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

// An observer's handler: a member function of the observing Ref taking the posted object (or null).
using SEL_CallFuncO = void (Ref::*)(Ref*);
#define callfuncO_selector(_SELECTOR) static_cast<engine::SEL_CallFuncO>(&_SELECTOR)

using NotificationCallback = std::function<void(Ref* object)>;

// Named notifications from anywhere to any number of observers ("event_come_to_foreground" when the
// drawing context comes back). An observer is a target (not retained: it removes itself before it dies),
// a name, a handler and an optional sender filter: with a sender, only posts of that object reach it.
// Observers are called in the order they were added; one removed while a post runs is not called any
// more, one added while a post runs is called from the next post on. Main thread only.
class NotificationCenter {
public:
    static NotificationCenter* getInstance();
    static void destroyInstance();

    // Adding the same target, name and selector again does nothing.
    void addObserver(Ref* target, SEL_CallFuncO selector, const std::string& name, Ref* sender = nullptr);
    // Each call adds an observer (callbacks cannot be compared).
    void addObserver(Ref* target, const NotificationCallback& callback, const std::string& name, Ref* sender = nullptr);
    // Removes every observer of `target` for `name`.
    void removeObserver(Ref* target, const std::string& name);
    // Removes every observer of `target`; returns how many were removed.
    int removeAllObservers(Ref* target);

    void postNotification(const std::string& name, Ref* object = nullptr);

    bool hasObserver(Ref* target, const std::string& name) const;
    size_t getObserverCount(const std::string& name) const;

private:
    struct Observer {
        Ref* target = nullptr;
        SEL_CallFuncO selector = nullptr;
        NotificationCallback callback;
        std::string name;
        Ref* sender = nullptr;
        bool removed = false;
    };

    void add(Ref* target, SEL_CallFuncO selector, const NotificationCallback* callback, const std::string& name,
             Ref* sender);
    // Removes the target's observers of `name` (of every name when null); returns how many.
    int remove(Ref* target, const std::string* name);

    std::vector<std::shared_ptr<Observer>> observers_;
};

}  // namespace engine
