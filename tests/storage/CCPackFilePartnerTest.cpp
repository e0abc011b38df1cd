/*
 * Fills a pack's element list, saves it as tab-separated text and loads it into a second object,
 * so writer and reader are checked against each other and against literal text. Further tests
 * cover a list saved with pack time 0 and lists with damaged content. Objects that are filled or
 * saved are given Init first, while those that load are used straight after construction.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "src/storage/packbuild/CCPackFilePartner.h"
#include "tests/storage/StorageTestUtil.h"

using test_support::TempFolder;
using Record = CCPackFilePartner::PACKPARTNER_ELEM_INFO;

namespace {

// Numeric fields follow from the id, so a mixed-up field shows. Id 0x200 is 512, which gives uSize
// 513 and stored size 13, the latter sharing its word with the flag 0x20000000. strcpy checks no
// length, so name must fit szFileName.
Record MakeRecord(unsigned int id, const char* name, unsigned int time) {
    Record r;
    r.uId = id;
    r.uSize = id % 1000 + 1;
    r.uStoreSizeAndCompressFlag = (id % 500 + 1) | 0x20000000u;
    r.uTime = time;
    r.uCRC = id * 2654435761u;
    std::strcpy(r.szFileName, name);
    return r;
}

// Local-time dates in the list: pinned to UTC so they read the same everywhere.
class CCPackFilePartnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("TZ", "UTC", 1);
        tzset();
    }
    TempFolder dir_;
};

}  // namespace

TEST_F(CCPackFilePartnerTest, SaveAndLoadGiveBackTheRecords) {
    CCPackFilePartner partner;
    partner.Init();
    // Added out of order, one id twice: the later record wins.
    ASSERT_TRUE(partner.AddElem(MakeRecord(0x300, "\\assets\\c.png", 1700000000)));
    ASSERT_TRUE(partner.AddElem(MakeRecord(0x100, "/assets/a.png", 1700000001)));
    ASSERT_TRUE(partner.AddElem(MakeRecord(0x200, "no-backslash.txt", 1700000002)));
    ASSERT_TRUE(partner.AddElem(MakeRecord(0x100, "/assets/a2.png", 1700000003)));
    EXPECT_EQ(partner.GetElemCount(), 3);
    const std::string path = dir_ / "p.txt";
    ASSERT_TRUE(partner.Save(path.c_str(), 1700001234, 0xABCDEF01));

    // Both temporary buffers live until the end of this declaration, so the pointer from the first
    // read is still valid while the string is copied.
    const std::string text(reinterpret_cast<const char*>(test_support::readFileBytes(path).data()),
                           test_support::readFileBytes(path).size());
    // 1700001234 equals 0x6553f5d2; the header holds it both as a readable date and as hex
    // seconds.
    EXPECT_EQ(text.substr(0, text.find("\r\n")),
              "TotalFile:3\tPakTime:2023-11-14 22:33:54\tPakTimeSave:6553f5d2\tCRC:abcdef01");
    // Id 0x200 was added third but gets index 1, its place in id order. Size and stored size stand
    // in separate columns, and the flag 0x20000000 appears as 4.
    EXPECT_NE(text.find("\r\n1\t200\t2023-11-14 22:13:22\tno-backslash.txt\t513\t13\t4\t"), std::string::npos) << text;

    CCPackFilePartner loaded;
    ASSERT_TRUE(loaded.Load(path.c_str()));
    EXPECT_TRUE(loaded.IsPartnerMatch(3, 1700001234, 0xABCDEF01));
    EXPECT_FALSE(loaded.IsPartnerMatch(2, 1700001234, 0xABCDEF01));
    ASSERT_EQ(loaded.GetElemCount(), 3);
    for (int i = 0; i < 3; ++i) {
        const Record* want = partner.GetElemAt(i);
        const Record* got = loaded.GetElemAt(i);
        EXPECT_EQ(got->nElemIndex, i);
        EXPECT_EQ(got->uId, want->uId);
        EXPECT_EQ(got->uSize, want->uSize);
        EXPECT_EQ(got->uStoreSizeAndCompressFlag, want->uStoreSizeAndCompressFlag);
        EXPECT_EQ(got->uTime, want->uTime);
        EXPECT_EQ(got->uCRC, want->uCRC);
        EXPECT_STREQ(got->szFileName, want->szFileName);
    }
    Record found;
    EXPECT_TRUE(loaded.GetElemInfo(0x100, found));
    EXPECT_STREQ(found.szFileName, "/assets/a2.png");
    EXPECT_TRUE(loaded.DeleteElemInPak(0x100));
    EXPECT_FALSE(loaded.GetElemInfo(0x100, found));
    // This element had index 1 before the deletion, so the remaining records must have been
    // renumbered.
    EXPECT_EQ(loaded.GetElemAt(0)->nElemIndex, 0);
    EXPECT_FALSE(loaded.DeleteElemInPak(0x999));
}

TEST_F(CCPackFilePartnerTest, ListSavedWithoutPackTimeNeverMatches) {
    CCPackFilePartner partner;
    partner.Init();
    const std::string path = dir_ / "p.txt";
    ASSERT_TRUE(partner.Save(path.c_str(), 0, 0));
    CCPackFilePartner loaded;
    EXPECT_TRUE(loaded.Load(path.c_str()));
    // Count, time and CRC equal the saved ones, yet a pack time of 0 must still refuse the match.
    EXPECT_FALSE(loaded.IsPartnerMatch(0, 0, 0));
}

TEST_F(CCPackFilePartnerTest, DamagedListsAreRefusedWithoutOverrunningRecords) {
    const std::string header = "TotalFile:2\tPakTime:2023-11-14 22:13:20\tPakTimeSave:6553f1a0\tCRC:1\r\nIndex\tID\r\n";
    const std::string good0 = "0\t10\t2023-11-14 22:13:20\t\\a.png\t5\t5\t0\t1\r\n";
    const std::string good1 = "1\t20\t2023-11-14 22:13:20\t\\b.png\t5\t5\t0\t1\r\n";
    struct Case {
        const char* what;
        std::string text;
        int records;
    };
    // Records read before the first bad line stay in the table: a fault in the second line leaves
    // 1, one in the first line leaves 0. Load reports success just for the complete list.
    const Case cases[] = {
        {"complete", header + good0 + good1, 2},
        {"name longer than a record holds",
         header + good0 + "1\t20\t2023-11-14 22:13:20\t" + std::string(300, 'n') + "\t5\t5\t0\t1\r\n", 1},
        {"line longer than a path",
         header + good0 + "1\t20\t2023-11-14 22:13:20\t\\b\t5\t5\t0\t1" + std::string(2000, ' ') + "\r\n", 1},
        {"extra field", header + good0 + "1\t20\t2023-11-14 22:13:20\t\\b\t5\t5\t0\t1\tmore\r\n", 1},
        {"index out of order", header + good1 + good0, 0},
        {"index beyond the count", header + good0 + "2\t20\t2023-11-14 22:13:20\t\\b.png\t5\t5\t0\t1\r\n", 1},
        {"count above the table's room",
         "TotalFile:999999\tPakTime:2023-11-14 22:13:20\tPakTimeSave:1\tCRC:1\r\nx\r\n" + good0, 0},
        {"bad header", "TotalFile:x\r\n" + good0, 0},
        {"empty", "", 0},
    };
    for (const Case& c : cases) {
        test_support::writeFile(dir_ / "p.txt", c.text);
        CCPackFilePartner partner;
        EXPECT_EQ(partner.Load((dir_ / "p.txt").c_str()), c.records == 2) << c.what;
        EXPECT_EQ(partner.GetElemCount(), c.records) << c.what;
    }
    CCPackFilePartner partner;
    EXPECT_FALSE(partner.Load((dir_ / "missing.txt").c_str()));
}
