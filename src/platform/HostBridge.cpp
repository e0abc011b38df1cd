/*
 * Routes typed calls from the library to the answers the host has registered. Each typed call goes
 * through call(), which looks up the answer and records the request under m_lock, then runs the
 * answer unlocked and checks the kind it gave. The typed wrappers read the one field that belongs
 * to their kind, which in a neutral value still holds its default.
 */
#include "src/platform/HostBridge.h"

#include "engine/base/Log.h"
#include "src/common/RuntimeServices.h"

HostValue HostValue::ofInt(int32_t value) {
    HostValue v;
    v.kind = Int;
    v.number = value;
    return v;
}

HostValue HostValue::ofLong(int64_t value) {
    HostValue v;
    v.kind = Long;
    v.number = value;
    return v;
}

HostValue HostValue::ofBool(bool value) {
    HostValue v;
    v.kind = Bool;
    v.truth = value;
    return v;
}

HostValue HostValue::ofText(const std::string& value) {
    HostValue v;
    v.kind = Text;
    v.text = value;
    return v;
}

bool HostValue::operator==(const HostValue& other) const {
    // Compares every field, not just the one the kind uses. The factories leave the other fields
    // at their defaults, so two values from the same factory differ only by what was put in.
    return kind == other.kind && number == other.number && truth == other.truth && text == other.text;
}

HostBridge* HostBridge::getInstance() {
    return RuntimeServices::Find(&RuntimeServices::hostBridge, "HostBridge::getInstance");
}

void HostBridge::registerMethod(const std::string& className, const std::string& method, const std::string& signature,
                                Method answer) {
    std::lock_guard<std::mutex> guard(m_lock);
    // operator[] creates the entry or overwrites the old one, so a second registration under the
    // same key wins.
    m_methods[Key(className, method, signature)] = std::move(answer);
}

void HostBridge::registerValue(const std::string& className, const std::string& method, const std::string& signature,
                               const HostValue& answer) {
    // The lambda holds its own copy of answer, so the caller's object may go away after
    // registration.
    registerMethod(className, method, signature, [answer](const std::vector<HostValue>&) { return answer; });
}

void HostBridge::unregisterMethod(const std::string& className, const std::string& method,
                                  const std::string& signature) {
    std::lock_guard<std::mutex> guard(m_lock);
    // Erasing a key that was not registered does nothing.
    m_methods.erase(Key(className, method, signature));
}

void HostBridge::unregisterAll() {
    std::lock_guard<std::mutex> guard(m_lock);
    m_methods.clear();
}

bool HostBridge::hasMethod(const std::string& className, const std::string& method,
                           const std::string& signature) const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_methods.count(Key(className, method, signature)) != 0;
}

HostValue HostBridge::call(const std::string& className, const std::string& method, const std::string& signature,
                           const std::vector<HostValue>& args, HostValue::Kind wanted) {
    // A copy taken under the lock: it stays callable even when another thread, or the answer
    // itself, replaces or withdraws the method during the call.
    Method answer;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        auto found = m_methods.find(Key(className, method, signature));
        if (found != m_methods.end()) {
            answer = found->second;
        }
        // Recorded before the answer runs, so a call made from inside an answer comes after its
        // outer call. A method registered with an empty function also counts as missing.
        m_calls.push_back(HostCall{className, method, signature, args, !answer});
    }
    if (!answer) {
        return HostValue::none();
    }
    // The answer runs unlocked: it may call back into the bridge.
    HostValue result = answer(args);
    // Kinds must match exactly: an Int answer of 5 to callLong is not widened but logged, and the
    // caller gets 0.
    if (result.kind != wanted) {
        // A host bug: the answer does not fit the signature the library called with.
        engine::log("HostBridge: %s.%s %s answered kind %d, not %d", className.c_str(), method.c_str(),
                    signature.c_str(), static_cast<int>(result.kind), static_cast<int>(wanted));
        return HostValue::none();
    }
    return result;
}

void HostBridge::callVoid(const std::string& className, const std::string& method, const std::string& signature,
                          const std::vector<HostValue>& args) {
    call(className, method, signature, args, HostValue::Void);
}

int32_t HostBridge::callInt(const std::string& className, const std::string& method, const std::string& signature,
                            const std::vector<HostValue>& args) {
    // A missing or misfit answer arrives here as number 0, so it needs no branch of its own.
    return static_cast<int32_t>(call(className, method, signature, args, HostValue::Int).number);
}

int64_t HostBridge::callLong(const std::string& className, const std::string& method, const std::string& signature,
                             const std::vector<HostValue>& args) {
    return call(className, method, signature, args, HostValue::Long).number;
}

bool HostBridge::callBool(const std::string& className, const std::string& method, const std::string& signature,
                          const std::vector<HostValue>& args) {
    return call(className, method, signature, args, HostValue::Bool).truth;
}

std::string HostBridge::callText(const std::string& className, const std::string& method, const std::string& signature,
                                 const std::vector<HostValue>& args) {
    return call(className, method, signature, args, HostValue::Text).text;
}

std::vector<HostCall> HostBridge::calls() const {
    std::lock_guard<std::mutex> guard(m_lock);
    // The copy is made under the lock, so the caller can walk it while other threads add calls.
    return m_calls;
}

void HostBridge::clearCalls() {
    std::lock_guard<std::mutex> guard(m_lock);
    m_calls.clear();
}
