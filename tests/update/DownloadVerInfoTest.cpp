/*
 * Checks how update versions are ordered and how a downloaded pack list becomes DownloadVerInfo
 * entries. Packed() turns the three version parts into one number, and compDownloadVer orders
 * entries by it. ReadList takes the list's text and a folder, and works out from each row's
 * version where its pack is stored.
 */
#include <gtest/gtest.h>

#include "src/update/DownloadVerInfo.h"

namespace {

TEST(UpdateVersionTest, PackedNumberOrdersBuildThenMinorThenMajor) {
    struct Case {
        UpdateVersion older, newer;
    } cases[] = {
        {UpdateVersion::Make(1, 0, 5), UpdateVersion::Make(1, 0, 6)},
        {UpdateVersion::Make(1, 0, 20), UpdateVersion::Make(1, 0, 300)},
        {UpdateVersion::Make(1, 1, 0), UpdateVersion::Make(1, 0, 999)},  // the build counts most
        {UpdateVersion::Make(2, 0, 0), UpdateVersion::Make(1, 1, 0)},
        {UpdateVersion::Make(255, 255, 7), UpdateVersion::Make(0, 0, 8)},
    };
    for (const Case& c : cases) {
        EXPECT_LT(c.older.Packed(), c.newer.Packed());
        DownloadVerInfo a, b;
        a.version = c.older;
        b.version = c.newer;
        EXPECT_TRUE(compDownloadVer(&a, &b));
        // The comparison must be strict, as sorting needs: when a comes before b, b may not come
        // before a.
        EXPECT_FALSE(compDownloadVer(&b, &a));
    }
    EXPECT_EQ(UpdateVersion::Make(1, 2, 3).Packed(), 0x030201u);  // the value stored in version files
    // Major and minor keep 8 bits and the build 16, so 256 wraps to 0, 257 to 1, and 65540 to 4.
    EXPECT_EQ(UpdateVersion::Make(256, 257, 65536 + 4).Packed(), UpdateVersion::Make(0, 1, 4).Packed());
    DownloadVerInfo any;
    EXPECT_FALSE(compDownloadVer(nullptr, &any));
    EXPECT_FALSE(compDownloadVer(&any, nullptr));
}

TEST(DownloadVerInfoTest, ReadsRowsWithAndWithoutChecksum) {
    std::string hash(64, 'a');
    std::string body =
        "# packs\r\n"
        "1,0,6,first,0,http://127.0.0.1:1/a.zip,1200\r\n"
        "\r\n"
        "1,0,300,\"second, quoted\",1,http://127.0.0.1:1/b.zip,34," +
        hash +
        "\n"
        "2,1\n";
    auto packs = DownloadVerInfo::ReadList(body, "/store/");
    // The comment and the blank line give no entry, and both kinds of line end are accepted. Rows
    // keep the list's order: 2,1,0 has the smallest packed number but stays third.
    ASSERT_EQ(packs.size(), 3u);
    EXPECT_EQ(packs[0]->version.Packed(), UpdateVersion::Make(1, 0, 6).Packed());
    EXPECT_EQ(packs[0]->desc, "first");
    EXPECT_FALSE(packs[0]->needNewApp);
    EXPECT_EQ(packs[0]->url, "http://127.0.0.1:1/a.zip");
    EXPECT_EQ(packs[0]->size, 1200u);
    EXPECT_EQ(packs[0]->sha256, "");
    EXPECT_EQ(packs[0]->localPath, "/store/data-1-0-6.zip");
    EXPECT_FALSE(packs[0]->downloaded);
    // The quotes keep the comma inside one column, so the columns after it do not shift.
    EXPECT_EQ(packs[1]->desc, "second, quoted");
    EXPECT_TRUE(packs[1]->needNewApp);
    EXPECT_EQ(packs[1]->sha256, hash);
    EXPECT_EQ(packs[1]->localPath, "/store/data-1-0-300.zip");
    // A short row reads its missing columns as defaults.
    EXPECT_EQ(packs[2]->version.Packed(), UpdateVersion::Make(2, 1, 0).Packed());
    EXPECT_EQ(packs[2]->url, "");
    EXPECT_EQ(packs[2]->size, 0u);
    EXPECT_TRUE(DownloadVerInfo::ReadList("", "/store/").empty());
    EXPECT_TRUE(DownloadVerInfo::ReadList("# only a comment\n\n", "/store/").empty());
}

}  // namespace
