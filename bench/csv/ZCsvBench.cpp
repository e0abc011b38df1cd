// ZCsv reading a 5000-row, 11-column table shaped like the actor table, column by column with
// typed reads, against libcsv splitting the same bytes into fields. Run with
// GLIBC_TUNABLES=glibc.cpu.x86_rep_movsb_threshold=100000000 (the table copy is a large memcpy).
#include <benchmark/benchmark.h>
#include <csv.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "src/storage/tables/ZCsv.h"

namespace {

// id, name, model, hp, speed, scale, hue, flags, ai, description, radius
std::string actorTable() {
    std::string text = "#id,name,model,hp,speed,scale,hue,flags,ai,desc,radius\r\n";
    char row[512];
    for (int i = 0; i < 5000; ++i) {
        snprintf(row, sizeof row,
                 "%d,actor_%d,model/npc_%03d.barmature,%d,%d.%02d,%d.%d,%d,0x%x,ai_%s,\"A \"\"quoted\"\" line, number "
                 "%d\",%d.5\r\n",
                 10000 + i, i, i % 300, 100 + i * 7, 1 + i % 9, i % 100, 1 + i % 2, i % 10, (i % 361) - 180, i * 13,
                 (i % 3) ? "walk" : "guard", i, 10 + i % 40);
        text += row;
    }
    return text;
}

const std::string& table() {
    static const std::string text = actorTable();
    return text;
}

// ZCsv's typed reads of the whole table.
long ZCsvRead(const std::string& text) {
    char name[64], model[128], ai[32], desc[256];
    ZCsv csv(reinterpret_cast<const unsigned char*>(text.data()), text.size(), "actorinfo.csv");
    long sum = 0;
    float fsum = 0;
    long rows = 0;
    while (!csv.IsEnd()) {
        sum += csv.ReadValue(0);
        csv.ReadString(name, sizeof name);
        csv.ReadString(model, sizeof model);
        sum += csv.ReadValue(0);
        fsum += csv.ReadValue(1.0f);
        fsum += csv.ReadValue(1.0f);
        sum += csv.ReadValue(0);
        sum += csv.ReadValue(0u);
        csv.ReadString(ai, sizeof ai);
        csv.ReadString(desc, sizeof desc);
        fsum += csv.ReadValue(0.0f);
        csv.ReadLine();
        benchmark::DoNotOptimize(name);
        benchmark::DoNotOptimize(desc);
        ++rows;
    }
    benchmark::DoNotOptimize(sum);
    benchmark::DoNotOptimize(fsum);
    return rows;
}

struct FieldCount {
    size_t fields = 0;
    size_t bytes = 0;
    size_t rows = 0;
};

void onField(void* data, size_t length, void* context) {
    FieldCount* count = static_cast<FieldCount*>(context);
    ++count->fields;
    count->bytes += length;
    benchmark::DoNotOptimize(data);
}

void onRow(int, void* context) {
    ++static_cast<FieldCount*>(context)->rows;
}

// The anchor: libcsv splitting the same bytes into fields.
size_t LibcsvSplit(const std::string& text) {
    csv_parser parser;
    csv_init(&parser, CSV_APPEND_NULL);
    FieldCount count;
    csv_parse(&parser, text.data(), text.size(), onField, onRow, &count);
    csv_fini(&parser, onField, onRow, &count);
    csv_free(&parser);
    benchmark::DoNotOptimize(count);
    return count.rows;
}

double Seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

// Both in every iteration; the reported time is ZCsv's, the counter x_libcsv its time over libcsv's.
void BM_ZCsvTypedReads(benchmark::State& state) {
    const std::string& text = table();
    double ours = 0, anchor = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const long rows = ZCsvRead(text);
        const auto middle = std::chrono::steady_clock::now();
        const size_t theirRows = LibcsvSplit(text);
        const auto end = std::chrono::steady_clock::now();
        if (rows != 5000 || theirRows != 5001) {
            state.SkipWithError("the table was not read whole");
            break;
        }
        ours += Seconds(start, middle);
        anchor += Seconds(middle, end);
        state.SetIterationTime(Seconds(start, middle));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
    state.counters["x_libcsv"] = anchor > 0 ? ours / anchor : 0;
}

BENCHMARK(BM_ZCsvTypedReads)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
