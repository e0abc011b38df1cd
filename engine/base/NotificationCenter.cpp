/*
 * Keeps one list of observers and calls those whose name matches a post. Both addObserver forms
 * end in add, which appends, so list order is call order. Observers are held by shared_ptr: a post
 * walks its own copy of the pointers, while removal flags an observer and drops it from the list.
 * The flag is what a running post sees, and its pointer keeps the flagged observer readable until
 * the post is over.
 */
#include "engine/base/NotificationCenter.h"

#include <algorithm>

namespace engine {

namespace {
NotificationCenter* instance = nullptr;
}

NotificationCenter* NotificationCenter::getInstance() {
    if (!instance) instance = new NotificationCenter();
    return instance;
}

void NotificationCenter::destroyInstance() {
    delete instance;
    // Cleared so that the next getInstance makes a new, empty center instead of returning the
    // deleted one.
    instance = nullptr;
}

void NotificationCenter::add(Ref* target, SEL_CallFuncO selector, const NotificationCallback* callback,
                             const std::string& name, Ref* sender) {
    auto observer = std::make_shared<Observer>();
    observer->target = target;
    observer->selector = selector;
    if (callback) observer->callback = *callback;
    observer->name = name;
    observer->sender = sender;
    observers_.push_back(std::move(observer));
}

void NotificationCenter::addObserver(Ref* target, SEL_CallFuncO selector, const std::string& name, Ref* sender) {
    if (!target || !selector) return;
    for (const auto& o : observers_) {
        // The sender is not compared, so a second call with another sender leaves the first filter
        // in place.
        if (!o->removed && o->target == target && o->selector == selector && o->name == name) return;
    }
    add(target, selector, nullptr, name, sender);
}

void NotificationCenter::addObserver(Ref* target, const NotificationCallback& callback, const std::string& name,
                                     Ref* sender) {
    if (!callback) return;
    add(target, nullptr, &callback, name, sender);
}

int NotificationCenter::remove(Ref* target, const std::string* name) {
    int count = 0;
    for (auto& o : observers_) {
        if (!o->removed && o->target == target && (!name || o->name == *name)) {
            // Set before the erase, because a post under way may still hold this observer in its
            // snapshot and checks the flag before calling it.
            o->removed = true;
            ++count;
        }
    }
    observers_.erase(std::remove_if(observers_.begin(), observers_.end(),
                                    [](const std::shared_ptr<Observer>& o) { return o->removed; }),
                     observers_.end());
    return count;
}

void NotificationCenter::removeObserver(Ref* target, const std::string& name) {
    remove(target, &name);
}

int NotificationCenter::removeAllObservers(Ref* target) {
    return remove(target, nullptr);
}

void NotificationCenter::postNotification(const std::string& name, Ref* object) {
    // A snapshot: observers may add and remove observers while being called.
    std::vector<std::shared_ptr<Observer>> snapshot;
    for (const auto& o : observers_) {
        if (o->name == name) snapshot.push_back(o);
    }
    for (const auto& o : snapshot) {
        if (o->removed) continue;
        // A null sender accepts every object; a set one is compared by address, so a post with a
        // null object does not reach it.
        if (o->sender && o->sender != object) continue;
        if (o->selector) {
            (o->target->*(o->selector))(object);
        } else {
            NotificationCallback callback = o->callback;
            callback(object);
        }
    }
}

bool NotificationCenter::hasObserver(Ref* target, const std::string& name) const {
    for (const auto& o : observers_) {
        if (!o->removed && o->target == target && o->name == name) return true;
    }
    return false;
}

size_t NotificationCenter::getObserverCount(const std::string& name) const {
    size_t n = 0;
    for (const auto& o : observers_) n += (!o->removed && o->name == name) ? 1 : 0;
    return n;
}

}  // namespace engine
