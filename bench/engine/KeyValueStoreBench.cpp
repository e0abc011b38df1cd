// The key-value store writing and reading 10 000 small records beside raw SQLite statements doing the
// same in the same mode (WAL, full sync, one transaction a write) on a database of their own. Each
// iteration runs both, so the counter x_sqlite is the ratio within one run. The files live in
// /dev/shm when it exists, so that the disk's flush time does not hide the code's own.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/store/KeyValueStore.h"

namespace {

constexpr int kRecords = 10000;

// The result ends in a slash, so a file name can be appended directly.
std::string Folder() {
    return access("/dev/shm", W_OK) == 0 ? "/dev/shm/" : "/tmp/";
}

// Owns one connection and two statements that are prepared once and reused for every record, so
// the loops measure binding and stepping and not the parsing of SQL.
struct RawStore {
    sqlite3* db = nullptr;
    sqlite3_stmt* put = nullptr;
    sqlite3_stmt* get = nullptr;

    explicit RawStore(const std::string& path) {
        sqlite3_open(path.c_str(), &db);
        sqlite3_exec(
            db,
            "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;"
            "CREATE TABLE IF NOT EXISTS t (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value BLOB NOT NULL);",
            nullptr, nullptr, nullptr);
        // The table must exist by now, because preparing a statement resolves its table and column
        // names. The kind column is always 2 here.
        sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO t (key, kind, value) VALUES (?1, 2, ?2)", -1, &put, nullptr);
        sqlite3_prepare_v2(db, "SELECT value FROM t WHERE key = ?1", -1, &get, nullptr);
    }
    // The statements go first: sqlite3_close refuses to close a connection that still has
    // unfinalized ones.
    ~RawStore() {
        sqlite3_finalize(put);
        sqlite3_finalize(get);
        sqlite3_close(db);
    }
    // The number is stored as its decimal text, so 42 becomes a two-byte blob. No transaction is
    // opened around the step, so each call commits by itself.
    void write(const std::string& key, int value) {
        const std::string text = std::to_string(value);
        sqlite3_bind_text(put, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        sqlite3_bind_blob(put, 2, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        sqlite3_step(put);
        // Without the reset the next call could not bind new values to this statement.
        sqlite3_reset(put);
    }
    // Returns 0 for a key that has no row.
    int read(const std::string& key) {
        sqlite3_bind_text(get, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        int value = 0;
        if (sqlite3_step(get) == SQLITE_ROW) {
            // The blob pointer belongs to the statement and is valid just until the next step or
            // reset, so the text is copied before the reset below.
            const std::string text(static_cast<const char*>(sqlite3_column_blob(get, 0)), sqlite3_column_bytes(get, 0));
            value = std::stoi(text);
        }
        sqlite3_reset(get);
        return value;
    }
};

// Built once, during the untimed fill, so that the timed loops don't pay for making the key
// strings.
const std::vector<std::string>& Keys() {
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> k;
        for (int i = 0; i < kRecords; ++i) k.push_back("role_head_" + std::to_string(i));
        return k;
    }();
    return keys;
}

double Seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

// One body serves both benchmarks; kWrite is a compile-time constant, so the test inside the loops
// costs nothing in an optimized build.
template <bool kWrite>
void BM_Store10000(benchmark::State& state) {
    // The process id keeps two runs at the same time out of each other's files.
    const std::string ours = Folder() + "bramble-kv-bench-" + std::to_string(getpid()) + ".db";
    const std::string theirs = ours + ".raw";
    engine::KeyValueStore store;
    store.open(ours);
    RawStore raw(theirs);
    // Both stores are filled before timing, so the write benchmark replaces existing rows instead
    // of growing the table, and the read benchmark finds every key.
    for (int i = 0; i < kRecords; ++i) {
        store.setIntegerForKey(Keys()[i], i);
        raw.write(Keys()[i], i);
    }
    double oursSeconds = 0, anchorSeconds = 0;
    int round = 0;
    for (auto _ : state) {
        // Counting from 1 makes each pass write a value other than the one in place: record 5
        // holds 5 after the fill, then 6, then 7.
        ++round;
        long long sum = 0;
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kRecords; ++i) {
            if (kWrite)
                store.setIntegerForKey(Keys()[i], i + round);
            else
                sum += store.getIntegerForKey(Keys()[i]);
        }
        const auto middle = std::chrono::steady_clock::now();
        for (int i = 0; i < kRecords; ++i) {
            if (kWrite)
                raw.write(Keys()[i], i + round);
            else
                sum += raw.read(Keys()[i]);
        }
        const auto end = std::chrono::steady_clock::now();
        // Keeps the compiler from dropping the reads, whose results are not used otherwise.
        benchmark::DoNotOptimize(sum);
        oursSeconds += Seconds(start, middle);
        anchorSeconds += Seconds(middle, end);
        state.SetIterationTime(Seconds(start, middle));
    }
    store.close();
    // In WAL mode SQLite keeps a -wal and a -shm file beside each database. Some may not exist by
    // now; std::remove then just returns an error, which is ignored.
    for (const std::string& file : {ours, ours + "-wal", ours + "-shm", theirs, theirs + "-wal", theirs + "-shm"})
        std::remove(file.c_str());
    state.SetItemsProcessed(state.iterations() * kRecords);
    state.counters["x_sqlite"] = anchorSeconds > 0 ? oursSeconds / anchorSeconds : 0;
}

BENCHMARK_TEMPLATE(BM_Store10000, true)->Name("BM_StoreWrite10000")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Store10000, false)->Name("BM_StoreRead10000")->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
