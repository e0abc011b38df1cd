// The typed reads convert with strtol/strtof; the table format was defined by "%i" and "%f" scans
// (after the "-" forms atoi and atof). These tests hold the two to the same results.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>

#include "src/storage/tables/ZCsv.h"
#include "tests/storage/csv/ZCsvTestUtil.h"

namespace {

// Skips leading bytes from 1 to 32 and accepts the item only if a digit or a minus sign follows.
// Forms such as "+4" and ".5" are therefore no numbers here and yield the default.
const char* numberText(const char* item) {
    while (*item >= 1 && *item <= 32) ++item;
    return ((*item >= '0' && *item <= '9') || *item == '-') ? item : nullptr;
}

int referenceInt(const char* item, int defaultValue) {
    const char* s = numberText(item);
    if (!s) return defaultValue;
    // A leading minus selects atoi, which reads decimal only: "-010" gives -10 and "-0x10" gives
    // 0. Without the sign, "%i" follows the prefix, so "010" gives 8 and "0x10" gives 16.
    if (*s == '-') return atoi(s);
    int value = defaultValue;
    sscanf(s, "%i", &value);
    return value;
}

float referenceFloat(const char* item, float defaultValue) {
    const char* s = numberText(item);
    if (!s) return defaultValue;
    // Negative items are read as double and then narrowed, while the others are scanned straight
    // into a float. The two ways can round differently, so each sign keeps its own path.
    if (*s == '-') return static_cast<float>(atof(s));
    // Starting from the default matters because sscanf leaves the variable alone when nothing
    // matches.
    float value = defaultValue;
    sscanf(s, "%f", &value);
    return value;
}

bool sameFloat(float a, float b) {
    // Comparing bytes tells -0.0 from 0.0, which == would not. NaN values match whatever their
    // bits.
    return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b));
}

void expectSameAsReference(const std::string& item) {
    // Each ReadValue takes the next item of the line, and the type of its default selects the
    // conversion. The item is therefore written three times, for the int, unsigned and float
    // reads.
    std::unique_ptr<ZCsv> csv(makeCsv(item + "," + item + "," + item + "\n"));
    EXPECT_EQ(csv->ReadValue(-77), referenceInt(item.c_str(), -77)) << "[" << item << "]";
    // The default goes through int and back. 4000000000 becomes -294967296 and returns to
    // 4000000000, so it survives the signed reference.
    EXPECT_EQ(csv->ReadValue(4000000000u), static_cast<unsigned>(referenceInt(item.c_str(), int(4000000000u))))
        << "[" << item << "]";
    const float got = csv->ReadValue(-7.5f);
    EXPECT_TRUE(sameFloat(got, referenceFloat(item.c_str(), -7.5f))) << "[" << item << "] gave " << got;
}

TEST(ZCsvConversion, KnownValues) {
    struct Case {
        const char* item;
        int i;
        float f;
    } cases[] = {
        {" 12", 12, 12.0f},    {"-3", -3, -3.0f},
        {"0x10", 16, 16.0f},   {"", 5, 1.0f},
        {"+4", 5, 1.0f},       {".5", 5, 1.0f},
        {"abc", 5, 1.0f},      {"010", 8, 10.0f},
        {"-010", -10, -10.0f}, {"-0x10", 0, -16.0f},
        {"12abc", 12, 12.0f},  {"-0.25", 0, -0.25f},
        {"2.5e2", 2, 250.0f},  {"4294967295", -1, 4294967296.0f},
        {"\t 7", 7, 7.0f},
    };
    for (const Case& c : cases) {
        std::unique_ptr<ZCsv> csv(makeCsv(std::string(c.item) + "," + c.item + "\n"));
        // The defaults 5 and 1.0f mark the rows that are not numbers, such as "abc". "2.5e2" shows
        // the types parting: the int scan stops at the point and gives 2, the float scan gives
        // 250.
        EXPECT_EQ(csv->ReadValue(5), c.i) << c.item;
        EXPECT_EQ(csv->ReadValue(1.0f), c.f) << c.item;
        expectSameAsReference(c.item);
    }
}

TEST(ZCsvConversion, EdgeFormsMatchTheScans) {
    const char* const items[] = {
        "0",
        "-",
        "-0",
        "0x",
        "0X1f",
        "0xg",
        "08",
        "09.5",
        "0.",
        "1e",
        "1e+",
        "1e-3",
        "1E5x",
        "0x1p3",
        "0x1.8p1",
        "0X",
        "0x.",
        "0x.g",
        "0xp1",
        "0x1p",
        "0x+0",
        "0xx",
        "0x 1",
        "0x.p1",
        "00x1",
        "0x.8",
        "1.2.3",
        "2147483647",
        "2147483648",
        "-2147483649",
        "99999999999999999999",
        "-99999999999999999999",
        "1e39",
        "-1e39",
        "1e-50",
        "-1e-50",
        "3.4028235e38",
        "0.1",
        "0.30000001",
        "16777217",
        "-16777217",
        "1.00000005960464477539",
        "-1.00000005960464477539",
        "00000000000000000000001",
        "0x7fffffff",
        "0xffffffff",
        "0x100000000",
        "0777",
        "0778",
        "5 6",
        "-\t5",
        "- 5",
        "--5",
        "-+5",
        "-0x1p3",
    };
    // Covers broken prefixes and exponents, values at and beyond the limits of int and float, and
    // signs followed by something other than a digit.
    for (const char* item : items) expectSameAsReference(item);
}

TEST(ZCsvConversion, RandomItemsMatchTheScans) {
    // The fixed seed makes each run test the same items, so a failure can be repeated.
    std::mt19937 rng(20240601);
    // Forty of the 53 characters are digits, so most items get past numberText. There is no comma
    // or line break, which would split the item into several.
    const std::string alphabet = "0123456789012345678901234567890123456789-+.eExXpPabf ";
    for (int n = 0; n < 4000; ++n) {
        std::string item;
        const int length = 1 + int(rng() % 14);
        for (int i = 0; i < length; ++i) item += alphabet[rng() % alphabet.size()];
        while (!item.empty() && item.back() == ' ') item.pop_back();
        // An item made only of spaces is empty by now, which checks that the default is returned.
        expectSameAsReference(item);
    }
}

}  // namespace
