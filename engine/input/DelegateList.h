#pragma once

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Ref.h"

namespace engine {

// The ordered delegates of one input dispatcher, safe to change while an event is being delivered.
//
// Order: ascending priority (lower numbers hear first); among equal priorities the delegate registered
// last hears first, so what entered the scene later (a child after its parent, a later sibling, a dialog
// over the screen below it), which is usually drawn on top, gets the first say. A priority change counts
// as registering again at the new priority.
//
// While the list is held (an event is being delivered; holds nest), adding, removing and priority changes
// are queued and applied in the order they were asked when the outermost hold ends. A delegate removed
// during an event is skipped for the rest of it; one added during an event first hears the next one; a
// priority change takes effect from the next event.
//
// A delegate that is also a Ref is retained from the moment it is added (queued or not) until its removal
// takes effect, so removing a delegate from inside its own handler is safe. A delegate is in the list at
// most once: adding it again is logged and ignored. Main thread only.
template <typename Delegate, typename State>
class DelegateList {
public:
    struct Entry {
        Delegate* delegate = nullptr;
        Ref* retained = nullptr;  // the delegate as a Ref, or null when it is not one
        int priority = 0;
        bool removed = false;  // removed during the current event, erased when the hold ends
        State state;
    };

    DelegateList() = default;
    DelegateList(const DelegateList&) = delete;
    DelegateList& operator=(const DelegateList&) = delete;

    ~DelegateList() {
        std::vector<Ref*> released;
        for (auto& entry : entries_) released.push_back(entry->retained);
        for (Pending& pending : pending_) released.push_back(pending.retained);
        entries_.clear();
        pending_.clear();
        for (Ref* ref : released) {
            if (ref) ref->release();
        }
    }

    void add(Delegate* delegate, int priority, State state) {
        if (!delegate) return;
        Ref* ref = dynamic_cast<Ref*>(delegate);
        if (ref) ref->retain();
        Pending pending{Op::Add, delegate, ref, priority, std::move(state)};
        if (holds_ > 0) {
            pending_.push_back(std::move(pending));
            return;
        }
        std::vector<Ref*> released;
        apply(std::move(pending), released);
        releaseAll(released);
    }

    void remove(Delegate* delegate) {
        if (!delegate) return;
        if (holds_ > 0) {
            if (Entry* entry = find(delegate)) entry->removed = true;
            pending_.push_back(Pending{Op::Remove, delegate, nullptr, 0, State()});
            return;
        }
        std::vector<Ref*> released;
        apply(Pending{Op::Remove, delegate, nullptr, 0, State()}, released);
        releaseAll(released);
    }

    void removeAll() {
        if (holds_ > 0) {
            for (auto& entry : entries_) entry->removed = true;
            pending_.push_back(Pending{Op::RemoveAll, nullptr, nullptr, 0, State()});
            return;
        }
        std::vector<Ref*> released;
        apply(Pending{Op::RemoveAll, nullptr, nullptr, 0, State()}, released);
        releaseAll(released);
    }

    void setPriority(Delegate* delegate, int priority) {
        if (!delegate) return;
        if (holds_ > 0) {
            pending_.push_back(Pending{Op::Priority, delegate, nullptr, priority, State()});
            return;
        }
        std::vector<Ref*> released;
        apply(Pending{Op::Priority, delegate, nullptr, priority, State()}, released);
        releaseAll(released);
    }

    // The delegate's entry, or null when it is not in the list or was removed during this event (a
    // queued addition is not in the list yet).
    Entry* find(Delegate* delegate) {
        for (auto& entry : entries_) {
            if (entry->delegate == delegate && !entry->removed) return entry.get();
        }
        return nullptr;
    }
    bool contains(Delegate* delegate) { return find(delegate) != nullptr; }
    bool empty() const { return entries_.empty(); }

    // Calls visit(entry) for every entry in order, skipping removed ones, until visit returns true. The list
    // is held meanwhile.
    template <typename Visit>
    void walk(Visit visit) {
        Hold hold(*this);
        // Changes are queued while held, so the entries stay where they are.
        for (size_t i = 0; i < entries_.size(); ++i) {
            Entry& entry = *entries_[i];
            if (!entry.removed && visit(entry)) break;
        }
    }

    // Holds the list for its lifetime (a dispatcher holds all its lists for a whole event).
    class Hold {
    public:
        explicit Hold(DelegateList& list) : list_(list) { ++list_.holds_; }
        ~Hold() { list_.unhold(); }
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        DelegateList& list_;
    };

private:
    enum class Op { Add, Remove, RemoveAll, Priority };
    struct Pending {
        Op op;
        Delegate* delegate;
        Ref* retained;
        int priority;
        State state;
    };

    void unhold() {
        if (--holds_ > 0) return;
        // Releasing delegates can run destructors that change this list again: hold it while applying, so
        // such changes are queued and applied in the next round.
        while (!pending_.empty()) {
            ++holds_;
            std::vector<Pending> pending;
            pending.swap(pending_);
            std::vector<Ref*> released;
            for (Pending& change : pending) apply(std::move(change), released);
            releaseAll(released);
            --holds_;
        }
    }

    // Changes the list (never while an event is being delivered); references to drop are collected in
    // `released` and dropped once the list is consistent again.
    void apply(Pending change, std::vector<Ref*>& released) {
        switch (change.op) {
            case Op::Add: {
                auto found = position(change.delegate);
                if (found != entries_.end()) {
                    log("input: a delegate was added twice; the second time is ignored");
                    released.push_back(change.retained);
                    return;
                }
                auto entry = std::make_unique<Entry>();
                entry->delegate = change.delegate;
                entry->retained = change.retained;
                entry->priority = change.priority;
                entry->state = std::move(change.state);
                insert(std::move(entry));
                return;
            }
            case Op::Remove: {
                auto found = position(change.delegate);
                if (found == entries_.end()) return;
                released.push_back((*found)->retained);
                entries_.erase(found);
                return;
            }
            case Op::RemoveAll:
                for (auto& entry : entries_) released.push_back(entry->retained);
                entries_.clear();
                return;
            case Op::Priority: {
                auto found = position(change.delegate);
                if (found == entries_.end() || (*found)->priority == change.priority) return;
                std::unique_ptr<Entry> entry = std::move(*found);
                entries_.erase(found);
                entry->priority = change.priority;
                insert(std::move(entry));
                return;
            }
        }
    }

    typename std::vector<std::unique_ptr<Entry>>::iterator position(Delegate* delegate) {
        return std::find_if(entries_.begin(), entries_.end(),
                            [delegate](const std::unique_ptr<Entry>& entry) { return entry->delegate == delegate; });
    }

    // Before the first entry of the same or a higher priority.
    void insert(std::unique_ptr<Entry> entry) {
        auto at = std::find_if(entries_.begin(), entries_.end(), [&entry](const std::unique_ptr<Entry>& other) {
            return other->priority >= entry->priority;
        });
        entries_.insert(at, std::move(entry));
    }

    static void releaseAll(const std::vector<Ref*>& released) {
        for (Ref* ref : released) {
            if (ref) ref->release();
        }
    }

    std::vector<std::unique_ptr<Entry>> entries_;
    std::vector<Pending> pending_;
    int holds_ = 0;
};

}  // namespace engine
