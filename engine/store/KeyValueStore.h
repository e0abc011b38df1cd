#pragma once

#include <sqlite3.h>

#include <mutex>
#include <string>
#include <vector>

namespace engine {

// The engine's persistent key-value store: string, integer, float, boolean and binary values by key in
// one SQLite database file (WAL journal, full sync). Every write is its own transaction, so a process
// killed at any point leaves each key with its old value or its new one and the file readable.
//
// A value is kept with its kind; reading it as another kind converts as the store always has: numbers
// from text parse their leading digits, booleans are numbers other than 0, binary reads as text bytes.
// A missing key (or a store that is not open) gives the default passed in.
//
// One process-wide instance (getInstance) whose file the library names at start-up (open); every
// method takes the instance's lock.
class KeyValueStore {
public:
    static KeyValueStore* getInstance();
    static void destroyInstance();

    KeyValueStore() = default;
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    // Opens (creating) the database file; false, with a log line, when it cannot be opened or is not
    // a store. Closes a file opened before.
    bool open(const std::string& path);
    void close();
    bool isOpen() const;
    const std::string& getPath() const { return path_; }

    bool setStringForKey(const std::string& key, const std::string& value);
    bool setIntegerForKey(const std::string& key, int value);
    bool setFloatForKey(const std::string& key, float value);
    bool setDoubleForKey(const std::string& key, double value);
    bool setBoolForKey(const std::string& key, bool value);
    bool setDataForKey(const std::string& key, const std::vector<unsigned char>& value);

    std::string getStringForKey(const std::string& key, const std::string& fallback = "") const;
    int getIntegerForKey(const std::string& key, int fallback = 0) const;
    float getFloatForKey(const std::string& key, float fallback = 0.0f) const;
    double getDoubleForKey(const std::string& key, double fallback = 0.0) const;
    bool getBoolForKey(const std::string& key, bool fallback = false) const;
    std::vector<unsigned char> getDataForKey(const std::string& key) const;

    bool hasKey(const std::string& key) const;
    bool deleteValueForKey(const std::string& key);
    // Moves what the journal holds into the database file.
    bool flush();

    // How a value stored as `kind` reads as each kind (also for the fuzz target).
    enum class Kind { Text = 1, Integer = 2, Real = 3, Boolean = 4, Binary = 5 };
    static long long decodeInteger(Kind kind, const std::vector<unsigned char>& stored);
    static double decodeReal(Kind kind, const std::vector<unsigned char>& stored);

private:
    bool write(const std::string& key, Kind kind, const void* bytes, size_t size);
    bool read(const std::string& key, Kind& kind, std::vector<unsigned char>& stored) const;

    mutable std::mutex mutex_;  // guards db_ and the statements
    sqlite3* db_ = nullptr;
    sqlite3_stmt* put_ = nullptr;
    sqlite3_stmt* get_ = nullptr;
    sqlite3_stmt* erase_ = nullptr;
    std::string path_;
};

}  // namespace engine
