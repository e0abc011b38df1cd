/*
 * Keeps typed values by key in one SQLite table and converts between kinds when they are read.
 * Each setter turns its value into bytes and a kind and ends in write; the getters go through
 * read, and those for numbers and booleans decode by the stored kind, so a value written as one
 * type can be read as another. The statements that open prepares live until close and carry
 * bindings from call to call, which is why each use of them holds mutex_.
 */
#include "engine/store/KeyValueStore.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "engine/base/Log.h"

namespace engine {

namespace {

// Never destroyed by static destruction: a runtime held by a static object stops after it.
std::unique_ptr<KeyValueStore>& instance() {
    static auto* store = new std::unique_ptr<KeyValueStore>();
    return *store;
}

// Values are stored as bytes with their kind: text and binary as they are, numbers and booleans as
// their decimal text (exact for integers, 17 significant digits for reals), so the file reads the same
// on every machine.
std::string numberText(long long value) {
    return std::to_string(value);
}

std::string numberText(double value) {
    char text[40];
    std::snprintf(text, sizeof(text), "%.17g", value);
    return text;
}

}  // namespace

KeyValueStore* KeyValueStore::getInstance() {
    if (!instance()) instance() = std::make_unique<KeyValueStore>();
    return instance().get();
}

void KeyValueStore::destroyInstance() {
    instance().reset();
}

KeyValueStore::~KeyValueStore() {
    close();
}

bool KeyValueStore::open(const std::string& path) {
    // Done before the lock is taken: close locks the same mutex, which is not recursive, so
    // calling it under the lock would deadlock.
    close();
    std::lock_guard<std::mutex> lock(mutex_);
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        log("KeyValueStore: cannot open %s: %s", path.c_str(), db ? sqlite3_errmsg(db) : "out of memory");
        sqlite3_close(db);
        return false;
    }
    // synchronous=FULL syncs the write-ahead log at each commit, and IF NOT EXISTS lets an
    // existing store keep its rows.
    const char* setUp =
        "PRAGMA journal_mode=WAL;"
        "PRAGMA synchronous=FULL;"
        "CREATE TABLE IF NOT EXISTS store (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value BLOB NOT NULL);";
    char* error = nullptr;
    // The chain stops at the first failure. Only sqlite3_exec sets error, so a failed prepare
    // takes its message from the connection; sqlite3_finalize accepts null, so one clean-up serves
    // every step.
    if (sqlite3_exec(db, setUp, nullptr, nullptr, &error) != SQLITE_OK ||
        sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO store (key, kind, value) VALUES (?1, ?2, ?3)", -1, &put_,
                           nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db, "SELECT kind, value FROM store WHERE key = ?1", -1, &get_, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db, "DELETE FROM store WHERE key = ?1", -1, &erase_, nullptr) != SQLITE_OK) {
        log("KeyValueStore: %s is not a store: %s", path.c_str(), error ? error : sqlite3_errmsg(db));
        sqlite3_free(error);
        sqlite3_finalize(put_);
        sqlite3_finalize(get_);
        sqlite3_finalize(erase_);
        put_ = get_ = erase_ = nullptr;
        sqlite3_close(db);
        return false;
    }
    // Set only now: a non-null db_ means that all three statements are ready, and it is the one
    // test the other methods make.
    db_ = db;
    path_ = path;
    return true;
}

void KeyValueStore::close() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (db_ == nullptr) return;
    // Statements go first, since sqlite3_close refuses with SQLITE_BUSY while one is left.
    sqlite3_finalize(put_);
    sqlite3_finalize(get_);
    sqlite3_finalize(erase_);
    put_ = get_ = erase_ = nullptr;
    sqlite3_close(db_);
    db_ = nullptr;
    path_.clear();
}

bool KeyValueStore::isOpen() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return db_ != nullptr;
}

bool KeyValueStore::write(const std::string& key, Kind kind, const void* bytes, size_t size) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (db_ == nullptr) {
        log("KeyValueStore: no store is open; %s is not written", key.c_str());
        return false;
    }
    // One statement is one transaction: the row is replaced whole or not at all.
    sqlite3_reset(put_);
    // SQLITE_TRANSIENT makes SQLite copy the bytes, as the bindings outlast this call; the
    // explicit length keeps zero bytes inside a key.
    sqlite3_bind_text(put_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(put_, 2, static_cast<int>(kind));
    // A null pointer would bind SQL NULL, which the NOT NULL column rejects, and data() of an
    // empty vector may be null; a non-null pointer with length 0 stores an empty value.
    sqlite3_bind_blob(put_, 3, size ? bytes : "", static_cast<int>(size), SQLITE_TRANSIENT);
    const int result = sqlite3_step(put_);
    sqlite3_reset(put_);
    if (result != SQLITE_DONE) {
        log("KeyValueStore: cannot write %s: %s", key.c_str(), sqlite3_errmsg(db_));
        return false;
    }
    return true;
}

bool KeyValueStore::read(const std::string& key, Kind& kind, std::vector<unsigned char>& stored) const {
    std::lock_guard<std::mutex> lock(mutex_);
    if (db_ == nullptr) return false;
    sqlite3_reset(get_);
    sqlite3_bind_text(get_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    const bool found = sqlite3_step(get_) == SQLITE_ROW;
    if (found) {
        kind = static_cast<Kind>(sqlite3_column_int(get_, 0));
        const auto* bytes = static_cast<const unsigned char*>(sqlite3_column_blob(get_, 1));
        // Copied before the reset, which ends the life of SQLite's pointer. An empty blob comes
        // back as null with length 0 and gives an empty vector.
        stored.assign(bytes, bytes + sqlite3_column_bytes(get_, 1));
    }
    sqlite3_reset(get_);
    return found;
}

long long KeyValueStore::decodeInteger(Kind kind, const std::vector<unsigned char>& stored) {
    if (kind == Kind::Binary) return 0;
    // The leading number of the text, as strtoll reads it; out of range is clamped, junk is 0.
    const std::string text(stored.begin(), stored.end());
    // Reals go through double because strtoll would stop at the exponent: 1e20 is stored as
    // "1e+20" and would read as 1. The limits sit just inside 2^63, about 9.223e18, so the cast
    // cannot overflow; NaN gives 0 and 2.9 gives 2.
    if (kind == Kind::Real) {
        const double real = decodeReal(kind, stored);
        if (!(real == real)) return 0;
        if (real >= 9.2e18) return 9223372036854775807LL;
        if (real <= -9.2e18) return -9223372036854775807LL - 1;
        return static_cast<long long>(real);
    }
    return std::strtoll(text.c_str(), nullptr, 10);
}

double KeyValueStore::decodeReal(Kind kind, const std::vector<unsigned char>& stored) {
    if (kind == Kind::Binary) return 0.0;
    const std::string text(stored.begin(), stored.end());
    return std::strtod(text.c_str(), nullptr);
}

bool KeyValueStore::setStringForKey(const std::string& key, const std::string& value) {
    return write(key, Kind::Text, value.data(), value.size());
}

bool KeyValueStore::setIntegerForKey(const std::string& key, int value) {
    const std::string text = numberText(static_cast<long long>(value));
    return write(key, Kind::Integer, text.data(), text.size());
}

bool KeyValueStore::setFloatForKey(const std::string& key, float value) {
    // Widening is exact, so the float comes back unchanged: 0.1f is stored as 0.10000000149011612.
    return setDoubleForKey(key, static_cast<double>(value));
}

bool KeyValueStore::setDoubleForKey(const std::string& key, double value) {
    const std::string text = numberText(value);
    return write(key, Kind::Real, text.data(), text.size());
}

bool KeyValueStore::setBoolForKey(const std::string& key, bool value) {
    return write(key, Kind::Boolean, value ? "1" : "0", 1);
}

bool KeyValueStore::setDataForKey(const std::string& key, const std::vector<unsigned char>& value) {
    return write(key, Kind::Binary, value.data(), value.size());
}

std::string KeyValueStore::getStringForKey(const std::string& key, const std::string& fallback) const {
    Kind kind;
    std::vector<unsigned char> stored;
    if (!read(key, kind, stored)) return fallback;
    // The stored bytes as they are, whatever the kind: an integer 42 reads as "42", a boolean true
    // as "1".
    return std::string(stored.begin(), stored.end());
}

int KeyValueStore::getIntegerForKey(const std::string& key, int fallback) const {
    Kind kind;
    std::vector<unsigned char> stored;
    if (!read(key, kind, stored)) return fallback;
    const long long value = decodeInteger(kind, stored);
    // Clamped rather than wrapped: 5000000000 gives 2147483647.
    if (value > 2147483647LL) return 2147483647;
    if (value < -2147483647LL - 1) return -2147483647 - 1;
    return static_cast<int>(value);
}

float KeyValueStore::getFloatForKey(const std::string& key, float fallback) const {
    return static_cast<float>(getDoubleForKey(key, fallback));
}

double KeyValueStore::getDoubleForKey(const std::string& key, double fallback) const {
    Kind kind;
    std::vector<unsigned char> stored;
    if (!read(key, kind, stored)) return fallback;
    return decodeReal(kind, stored);
}

bool KeyValueStore::getBoolForKey(const std::string& key, bool fallback) const {
    Kind kind;
    std::vector<unsigned char> stored;
    if (!read(key, kind, stored)) return fallback;
    // Compared as a real, since 0.5 would truncate to 0 and read as false. Text goes by its
    // leading number, so "true" reads as false.
    if (kind == Kind::Real) return decodeReal(kind, stored) != 0.0;
    return decodeInteger(kind, stored) != 0;
}

// Empty for a missing key as well as for a stored empty value; hasKey tells them apart.
std::vector<unsigned char> KeyValueStore::getDataForKey(const std::string& key) const {
    Kind kind;
    std::vector<unsigned char> stored;
    if (!read(key, kind, stored)) return {};
    return stored;
}

bool KeyValueStore::hasKey(const std::string& key) const {
    Kind kind;
    std::vector<unsigned char> stored;
    return read(key, kind, stored);
}

bool KeyValueStore::deleteValueForKey(const std::string& key) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (db_ == nullptr) return false;
    sqlite3_reset(erase_);
    sqlite3_bind_text(erase_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    // SQLITE_DONE also comes when no row matched, so deleting an absent key gives true.
    const bool done = sqlite3_step(erase_) == SQLITE_DONE;
    sqlite3_reset(erase_);
    return done;
}

bool KeyValueStore::flush() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (db_ == nullptr) return false;
    // A passive checkpoint moves what it can of the log into the database file without waiting for
    // readers or writers, so true does not mean that all of it was moved. Writes are committed
    // without this call.
    return sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr) == SQLITE_OK;
}

}  // namespace engine
