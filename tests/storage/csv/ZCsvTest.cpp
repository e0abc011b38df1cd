/*
 * Pins down how ZCsv splits a table held in memory into rows and items. Most tests build a small
 * table with makeCsv and then walk it with ReadItem, ReadValue and ReadLine, which all move one
 * shared read point, so the order of the calls in a test is part of what it checks. The cases
 * cover quoting, line breaks, comment rows, short rows, items too long for the buffer and reads
 * past the end.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "src/storage/tables/ZCsv.h"
#include "tests/storage/csv/ZCsvTestUtil.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

TEST(ZCsv, QuotedItemsAndDefaults) {
    // Inside quotes a doubled quote stands for one quote. The empty third item makes ReadValue
    // return its argument, 7, rather than 0.
    std::unique_ptr<ZCsv> csv(makeCsv("1,\"a \"\"b\"\" c\",,x\n"));
    EXPECT_EQ(csv->ReadValue(0), 1);
    EXPECT_STREQ(csv->ReadItem().GetItem(), "a \"b\" c");
    EXPECT_EQ(csv->ReadValue(7), 7);
    EXPECT_STREQ(csv->ReadItem().GetItem(), "x");
}

TEST(ZCsv, ItemForms) {
    struct Case {
        const char* text;
        const char* item;
    } cases[] = {
        {"\"line1\nline2\",next", "line1\r\nline2"},  // a break inside quotes becomes CR LF
        {"\"a\tb\rc\",next", "abc"},                  // other control bytes inside quotes are dropped
        {"\"ab\"cd,next", "abcd"},                    // text after the closing quote is kept
        {"\\#5,next", "#5"},                          // a leading backslash is stepped over
        {"\"\\#5\",next", "#5"},
        {"\"unterminated, still", "unterminated, still"},
        {"plain\tword,next", "plain\tword"},  // outside quotes bytes are kept as they are
        {"\xE4\xB8\xAD\xFF,next", "\xE4\xB8\xAD\xFF"},
        {"\"\",next", ""},
        {",next", ""},
    };
    for (const auto& c : cases) {
        std::unique_ptr<ZCsv> csv(makeCsv(c.text));
        EXPECT_STREQ(csv->ReadItem().GetItem(), c.item) << c.text;
        // Reading "next" afterwards proves that the whole first item and exactly one separator
        // were used up. The unterminated quote takes in its comma and runs to the end of the text,
        // so no second item follows it.
        if (!std::strstr(c.text, "unterminated")) {
            EXPECT_STREQ(csv->ReadItem().GetItem(), "next") << c.text;
        }
    }
}

TEST(ZCsv, ShortRowsGiveDefaultsAndStayOnTheirRow) {
    std::unique_ptr<ZCsv> csv(makeCsv("1,2\n3,4,5\n"));
    EXPECT_EQ(csv->ReadValue(-1), 1);
    EXPECT_EQ(csv->ReadValue(-1), 2);
    // The first row has two items, so further reads give the default or an empty string without
    // moving on. Only ReadLine reaches the 3 of the second row.
    EXPECT_EQ(csv->ReadValue(-1), -1);
    EXPECT_STREQ(csv->ReadItem().GetItem(), "");
    csv->ReadLine();
    EXPECT_EQ(csv->ReadValue(-1), 3);
}

TEST(ZCsv, LineBreaksBlankLinesAndCommentRows) {
    const Rows expected = {{"a", "1"}, {"b", "2"}, {"c", "3"}};
    // Each table must give the same three rows. Between them they use LF, CR LF and a lone CR as
    // breaks, leave out the last break, and put a quote before the # or // of a comment row.
    // Comments and blank lines at the start must be passed before the first read, and a trailing
    // comment must leave the table at its end, or readAll would add a row.
    const char* const tables[] = {
        "a,1\nb,2\nc,3\n",
        "a,1\r\nb,2\r\nc,3\r\n",
        "a,1\n\n\r\n\nb,2\r\rc,3",
        "// header\n#comment\na,1\n#mid\nb,2\n\"#quoted comment\n\"//also\n//x,y\nc,3\n",
        "\n\r\n#only comments first\na,1\nb,2\nc,3\n#trailing comment",
    };
    for (const char* table : tables) {
        std::unique_ptr<ZCsv> csv(makeCsv(table));
        EXPECT_EQ(readAll(*csv, 2), expected) << table;
    }
}

TEST(ZCsv, QuotedBreakDoesNotEndTheRow) {
    std::unique_ptr<ZCsv> csv(makeCsv("k,\"two\nlines\",z\nnext,row\n"));
    // The second row has only two items, so readAll fills its third column with an empty string.
    EXPECT_EQ(readAll(*csv, 3), (Rows{{"k", "two\r\nlines", "z"}, {"next", "row", ""}}));
}

TEST(ZCsv, ReadsAtTheEndAreEmpty) {
    for (const char* table : {"", "# nothing but a comment\n", "\n\n"}) {
        std::unique_ptr<ZCsv> csv(makeCsv(table));
        // No read has happened yet: blank and comment lines are already passed over when the table
        // is made, so a table of nothing else starts at its end.
        EXPECT_TRUE(csv->IsEnd()) << table;
        EXPECT_STREQ(csv->ReadItem().GetItem(), "");
        EXPECT_EQ(csv->ReadValue(9), 9);
        EXPECT_EQ(csv->ReadValue(2.5f), 2.5f);
        EXPECT_TRUE(csv->ReadLine().IsEnd());
    }
    // With null data the given length of 100 does not count, and the table is empty.
    ZCsv none(nullptr, 100, "null.csv");
    EXPECT_EQ(none.GetLength(), 0u);
    EXPECT_TRUE(none.IsEnd());
}

TEST(ZCsv, ZeroByteEndsTheTable) {
    // The explicit length of 12 puts the zero byte and what follows into the string; a plain C
    // string would stop after "a,b".
    std::unique_ptr<ZCsv> csv(makeCsv(std::string("a,b\0c,d\ne,f\n", 12)));
    EXPECT_STREQ(csv->ReadItem().GetItem(), "a");
    EXPECT_STREQ(csv->ReadItem().GetItem(), "b");
    EXPECT_STREQ(csv->ReadItem().GetItem(), "");
    EXPECT_TRUE(csv->IsEnd());
}

TEST(ZCsv, LongItemsAreCutAndSteppedOver) {
    const std::string longText(6000, 'q');
    // The third form has text after the closing quote as well, 12000 characters in all. Each form
    // is cut to the same length, and the rest is skipped up to the comma.
    for (const std::string& item : {longText, "\"" + longText + "\"", "\"" + longText + "\"" + longText}) {
        std::unique_ptr<ZCsv> csv(makeCsv(item + ",after\n"));
        EXPECT_EQ(std::string(csv->ReadItem().GetItem()), std::string(ZCsv::ITEM_SIZE - 1, 'q'));
        EXPECT_STREQ(csv->ReadItem().GetItem(), "after");
    }
    // A quoted break that no longer fits as CR LF ends the item there: 4094 bytes, then the
    // closing zero, with nothing stale in between.
    std::string breaks = "\"y";
    for (int i = 0; i < 3000; ++i) breaks += "x\n";
    // The long item of w's is read first, so that any of its bytes left over in the next item
    // would show.
    std::unique_ptr<ZCsv> csv(makeCsv(std::string(6000, 'w') + "," + breaks + "\",after"));
    csv->ReadItem();
    const std::string item = csv->ReadItem().GetItem();
    // Here y and 1364 groups of x CR LF make 4093 bytes, and one more x makes 4094. One byte is
    // left before the closing zero, too few for CR LF.
    ASSERT_EQ(item.size(), ZCsv::ITEM_SIZE - 2);
    EXPECT_EQ(item.substr(item.size() - 4), "x\r\nx");
    EXPECT_STREQ(csv->ReadItem().GetItem(), "after");
}

TEST(ZCsv, StringReadsAndUnsignedShift) {
    std::unique_ptr<ZCsv> csv(makeCsv("hello world,abc,,0x20,7\n"));
    char small[6];
    csv->ReadString(small, sizeof small);
    // Five characters and the closing zero fill the buffer. The item is still used up whole, so
    // the next read gives "abc" and not " world".
    EXPECT_STREQ(small, "hello");
    char big[ZCsv::ITEM_SIZE];
    *csv >> big;
    EXPECT_STREQ(big, "abc");
    unsigned int value = 11;
    *csv >> value;
    EXPECT_EQ(value, 11u);  // an empty item keeps the current value
    *csv >> value >> value;
    // The chain reads two items in order, 0x20 and then 7, and the second replaces the first.
    EXPECT_EQ(value, 7u);
    csv->ReadString(small, 0);  // nothing to write into
    EXPECT_TRUE(csv->ReadLine().IsEnd());
}

TEST(ZCsv, ResetAndSeparatorAndOwnCopy) {
    std::vector<unsigned char> bytes;
    for (char c : std::string("#top\nx;1;2\n")) bytes.push_back(static_cast<unsigned char>(c));
    ZCsv csv(bytes.data(), bytes.size(), "semi.csv", ';');
    std::fill(bytes.begin(), bytes.end(), 'z');  // the table keeps its own copy
    EXPECT_STREQ(csv.GetName(), "semi.csv");
    EXPECT_STREQ(csv.ReadItem().GetItem(), "x");
    EXPECT_EQ(csv.ReadValue(0), 1);
    EXPECT_EQ(csv.ReadValue(0), 2);
    csv.ResetReadPoint();
    // ResetReadPoint goes back to the first byte and does not pass over comments again, so the
    // #top row skipped at the start now reads as an item.
    EXPECT_STREQ(csv.ReadItem().GetItem(), "#top");
    csv.ReadLine();
    EXPECT_STREQ(csv.ReadItem().GetItem(), "x");
}

TEST(ZCsv, NameIsCutToItsBuffer) {
    const std::string name(400, 'n');
    ZCsv csv(reinterpret_cast<const unsigned char*>("a"), 1, name.c_str());
    // One byte of the name buffer is kept for the closing zero, so NAME_SIZE - 1 characters remain
    // of the 400.
    EXPECT_EQ(std::string(csv.GetName()), name.substr(0, ZCsv::NAME_SIZE - 1));
    ZCsv unnamed(reinterpret_cast<const unsigned char*>("a"), 1, nullptr);
    EXPECT_STREQ(unnamed.GetName(), "");
}

}  // namespace
