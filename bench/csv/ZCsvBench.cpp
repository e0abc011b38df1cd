// ZCsv reading a 5000-row, 11-column table shaped like the actor table, column by column with
// typed reads, against libcsv splitting the same bytes into fields. Run with
// GLIBC_TUNABLES=glibc.cpu.x86_rep_movsb_threshold=100000000 (the table copy is a large memcpy).
#include <benchmark/benchmark.h>

#include <csv.h>

#include <cstdio>
#include <string>

#include "src/storage/tables/ZCsv.h"

namespace {

// id, name, model, hp, speed, scale, hue, flags, ai, description, radius
std::string actorTable()
{
    std::string text = "#id,name,model,hp,speed,scale,hue,flags,ai,desc,radius\r\n";
    char row[512];
    for (int i = 0; i < 5000; ++i) {
        snprintf(row, sizeof row,
                 "%d,actor_%d,model/npc_%03d.barmature,%d,%d.%02d,%d.%d,%d,0x%x,ai_%s,\"A \"\"quoted\"\" line, number %d\",%d.5\r\n",
                 10000 + i, i, i % 300, 100 + i * 7, 1 + i % 9, i % 100, 1 + i % 2, i % 10, (i % 361) - 180,
                 i * 13, (i % 3) ? "walk" : "guard", i, 10 + i % 40);
        text += row;
    }
    return text;
}

const std::string& table()
{
    static const std::string text = actorTable();
    return text;
}

void BM_ZCsvTypedReads(benchmark::State& state)
{
    const std::string& text = table();
    char name[64], model[128], ai[32], desc[256];
    for (auto _ : state) {
        ZCsv csv(reinterpret_cast<const unsigned char*>(text.data()), text.size(), "actorinfo.csv");
        long sum = 0;
        float fsum = 0;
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
        }
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(fsum);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

struct FieldCount
{
    size_t fields = 0;
    size_t bytes = 0;
    size_t rows = 0;
};

void onField(void* data, size_t length, void* context)
{
    FieldCount* count = static_cast<FieldCount*>(context);
    ++count->fields;
    count->bytes += length;
    benchmark::DoNotOptimize(data);
}

void onRow(int, void* context)
{
    ++static_cast<FieldCount*>(context)->rows;
}

void BM_LibcsvSplit(benchmark::State& state)
{
    const std::string& text = table();
    for (auto _ : state) {
        csv_parser parser;
        csv_init(&parser, CSV_APPEND_NULL);
        FieldCount count;
        csv_parse(&parser, text.data(), text.size(), onField, onRow, &count);
        csv_fini(&parser, onField, onRow, &count);
        csv_free(&parser);
        benchmark::DoNotOptimize(count);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

BENCHMARK(BM_ZCsvTypedReads)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LibcsvSplit)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
