#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

// One argument or answer of a host call: the kinds the host's static methods take and give.
struct HostValue {
    enum Kind { Void, Int, Long, Bool, Text };

    Kind kind = Void;
    int64_t number = 0;  // Int and Long
    bool truth = false;  // Bool
    std::string text;    // Text

    static HostValue none() { return HostValue(); }
    static HostValue ofInt(int32_t value);
    static HostValue ofLong(int64_t value);
    static HostValue ofBool(bool value);
    static HostValue ofText(const std::string& value);

    bool operator==(const HostValue& other) const;
    bool operator!=(const HostValue& other) const { return !(*this == other); }
};

// What the library asked of the host, kept in call order.
struct HostCall {
    std::string className;
    std::string method;
    std::string signature;
    std::vector<HostValue> args;
    bool missing = false;  // no answer was registered; the caller got the neutral answer
};

// The library's one way to call the host's static methods (on the phone, static Java methods reached
// through the VM). A method is keyed by class name ("org/platformInterface/PlatformHelper"), method
// name and JNI-style signature ("()J"). The host registers an answer for each method it provides; a
// method without an answer gives the neutral result (nothing, 0, false, empty text). Every call is
// recorded so a test can check exactly what the library asked for.
class HostBridge {
public:
    using Method = std::function<HostValue(const std::vector<HostValue>& args)>;

    // The live runtime's bridge; null, with a log line, when no runtime is running.
    static HostBridge* getInstance();

    HostBridge() = default;
    HostBridge(const HostBridge&) = delete;
    HostBridge& operator=(const HostBridge&) = delete;

    // Host side: provide, replace or withdraw methods.
    void registerMethod(const std::string& className, const std::string& method, const std::string& signature,
                        Method answer);
    // A method that always gives the same answer.
    void registerValue(const std::string& className, const std::string& method, const std::string& signature,
                       const HostValue& answer);
    void unregisterMethod(const std::string& className, const std::string& method, const std::string& signature);
    void unregisterAll();

    // Library side: whether the host provides a method (the phone's method lookup).
    bool hasMethod(const std::string& className, const std::string& method, const std::string& signature) const;

    // Library side: typed calls. An answer of another kind than the one asked for counts as neutral.
    void callVoid(const std::string& className, const std::string& method, const std::string& signature,
                  const std::vector<HostValue>& args = {});
    int32_t callInt(const std::string& className, const std::string& method, const std::string& signature,
                    const std::vector<HostValue>& args = {});
    int64_t callLong(const std::string& className, const std::string& method, const std::string& signature,
                     const std::vector<HostValue>& args = {});
    bool callBool(const std::string& className, const std::string& method, const std::string& signature,
                  const std::vector<HostValue>& args = {});
    std::string callText(const std::string& className, const std::string& method, const std::string& signature,
                         const std::vector<HostValue>& args = {});

    // The record of calls, oldest first.
    std::vector<HostCall> calls() const;
    void clearCalls();

private:
    using Key = std::tuple<std::string, std::string, std::string>;

    HostValue call(const std::string& className, const std::string& method, const std::string& signature,
                   const std::vector<HostValue>& args, HostValue::Kind wanted);

    mutable std::mutex m_lock;        // guards m_methods and m_calls; answers run outside it
    std::map<Key, Method> m_methods;  // guarded by m_lock
    std::vector<HostCall> m_calls;    // guarded by m_lock
};
