#pragma once

#include "engine/base/Ref.h"

// A reference-counted holder of one script function, by the handler id the script host issued for
// it. Releasing the last reference removes the function from the host's handler registry.
class CCScriptHandlerEntry : public engine::Ref {
public:
    int getHandler() const { return m_handler; }

protected:
    explicit CCScriptHandlerEntry(int handler) : m_handler(handler) {}
    ~CCScriptHandlerEntry() override;

private:
    int m_handler;
};

// One entry kind per event kind, so an owner cannot hand an entry to the wrong dispatch. create
// returns an autoreleased entry; the owner retains what it keeps.
template <typename Kind>
class CCScriptHandlerEntryOf : public CCScriptHandlerEntry {
public:
    static Kind* create(int handler) {
        Kind* entry = new Kind(handler);
        entry->autorelease();
        return entry;
    }

protected:
    using CCScriptHandlerEntry::CCScriptHandlerEntry;
};

class CCNetMsgScriptHandlerEntry : public CCScriptHandlerEntryOf<CCNetMsgScriptHandlerEntry> {
    friend class CCScriptHandlerEntryOf<CCNetMsgScriptHandlerEntry>;
    using CCScriptHandlerEntryOf::CCScriptHandlerEntryOf;
};

class CCAnimEventScriptHandlerEntry : public CCScriptHandlerEntryOf<CCAnimEventScriptHandlerEntry> {
    friend class CCScriptHandlerEntryOf<CCAnimEventScriptHandlerEntry>;
    using CCScriptHandlerEntryOf::CCScriptHandlerEntryOf;
};

class CCKeyScriptHandlerEntry : public CCScriptHandlerEntryOf<CCKeyScriptHandlerEntry> {
    friend class CCScriptHandlerEntryOf<CCKeyScriptHandlerEntry>;
    using CCScriptHandlerEntryOf::CCScriptHandlerEntryOf;
};

class CCGamePlatformEventScriptHandlerEntry : public CCScriptHandlerEntryOf<CCGamePlatformEventScriptHandlerEntry> {
    friend class CCScriptHandlerEntryOf<CCGamePlatformEventScriptHandlerEntry>;
    using CCScriptHandlerEntryOf::CCScriptHandlerEntryOf;
};

class CCUITouchNotifyScriptHandlerEntry : public CCScriptHandlerEntryOf<CCUITouchNotifyScriptHandlerEntry> {
    friend class CCScriptHandlerEntryOf<CCUITouchNotifyScriptHandlerEntry>;
    using CCScriptHandlerEntryOf::CCScriptHandlerEntryOf;
};

// Replaces the entry an owner keeps in slot with a new one for handler (0: none), releasing the old.
template <typename Entry>
void ReplaceScriptHandler(Entry*& slot, int handler) {
    if (slot && slot->getHandler() == handler) return;
    Entry* next = handler != 0 ? Entry::create(handler) : nullptr;
    if (next) next->retain();
    if (slot) slot->release();
    slot = next;
}
