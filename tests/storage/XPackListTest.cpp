/*
 * Checks XPackList, which opens the archives named in a text file and looks names up across them.
 * The fixture writes archives and a list file into a temporary folder, opens the list, and Read
 * follows one name from lookup to content. The tests cover which lines of the list count, which
 * archive answers when several hold the same name, the limit on open archives, and what a second
 * Open leaves of the first.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "src/storage/files/CCFileSystem.h"
#include "src/storage/pack/XPackList.h"
#include "tests/storage/StorageTestUtil.h"

using storage_test::Bytes;
using test_support::TempFolder;

namespace {

class XPackListTest : public ::testing::Test {
protected:
    void MakePack(const std::string& file, const std::string& name, const std::string& content) {
        test_support::writeFile(dir_ / file,
                                storage_test::RawPack({storage_test::Plain(name, storage_test::ToBytes(content))}));
    }
    bool OpenList(const std::string& text) {
        test_support::writeFile(dir_ / "list.txt", text);
        return list_.Open((dir_ / "list.txt").c_str(), "paks", CCf_GetFullPath);
    }
    // Returns the content, or a marker that tells a name that was not found from one that was
    // found but could not be read. The pack index is written only when the lookup succeeds.
    std::string Read(const char* name, short* packIndex = nullptr) {
        XPackFile::XPackElemFileRef ref;
        if (!list_.FindElemFile(name, ref)) return "<none>";
        if (packIndex) *packIndex = ref.nPackIndex;
        char* data = static_cast<char*>(list_.GetElemFileBuffer(ref));
        if (!data) return "<unreadable>";
        std::string text(data, ref.nSize);
        std::free(data);
        return text;
    }

    TempFolder dir_;
    XPackList list_;
};

}  // namespace

TEST_F(XPackListTest, BlankLinesAndMissingArchivesAreSkipped) {
    MakePack("a.pak", "a.txt", "A");
    MakePack("b.pak", "b.txt", "B");
    // 40 bytes are enough for a header, so this file is refused for its content and not for being
    // too short.
    test_support::writeFile(dir_ / "bad.pak", std::string(40, 'x'));
    // The list mixes both line endings, starts with a blank line and ends without a newline, so
    // the last name must be accepted without one.
    ASSERT_TRUE(OpenList("\n" + (dir_ / "missing.pak") + "\r\n" + (dir_ / "a.pak") + "\r\n\r\n" + (dir_ / "bad.pak") +
                         "\n" + (dir_ / "b.pak")));
    EXPECT_EQ(list_.GetPackCount(), 2);
    short index = -1;
    EXPECT_EQ(Read("a.txt", &index), "A");
    // Indexes count the archives that opened, not the lines: a.pak is the third line but gets 0,
    // and b.pak gets 1.
    EXPECT_EQ(index, 0);
    EXPECT_EQ(Read("b.txt", &index), "B");
    EXPECT_EQ(index, 1);
    EXPECT_EQ(Read("c.txt"), "<none>");
    EXPECT_EQ(Read(""), "<none>");
    EXPECT_EQ(Read(nullptr), "<none>");
}

TEST_F(XPackListTest, FirstArchiveInListOrderWins) {
    MakePack("1.pak", "same.txt", "first");
    MakePack("2.pak", "other.txt", "second");
    MakePack("3.pak", "same.txt", "third");
    ASSERT_TRUE(OpenList((dir_ / "1.pak") + "\n" + (dir_ / "2.pak") + "\n" + (dir_ / "3.pak") + "\n"));
    EXPECT_EQ(Read("same.txt"), "first");
    EXPECT_EQ(Read("other.txt"), "second");
}

TEST_F(XPackListTest, OverlongLinesAndExtraArchivesAreRefused) {
    MakePack("a.pak", "a.txt", "A");
    // The line ends in a valid path. A reader that took long lines in pieces could mistake the
    // tail for a name of its own, so the whole line has to be skipped.
    std::string text = std::string(3000, 'x') + (dir_ / "a.pak") + "\n";  // one line, not a name
    for (int i = 0; i < 40; ++i) text += (dir_ / "a.pak") + "\n";
    ASSERT_TRUE(OpenList(text));
    EXPECT_EQ(list_.GetPackCount(), XPackList::kMaxPackFiles);
    XPackFile::XPackElemFileRef ref;
    // Only 40 archives were offered and the count equals the limit, so the limit is at most 40 and
    // index 40 is out of range.
    ref.nPackIndex = 40;
    char out[4];
    EXPECT_EQ(list_.ElemFileRead(ref, out, 4), 0u);
    EXPECT_EQ(list_.GetElemFileBuffer(ref), nullptr);
}

TEST_F(XPackListTest, ReopeningStartsAfresh) {
    MakePack("a.pak", "a.txt", "A");
    MakePack("b.pak", "b.txt", "B");
    ASSERT_TRUE(OpenList(dir_ / "a.pak"));
    EXPECT_EQ(Read("a.txt"), "A");
    ASSERT_TRUE(OpenList(dir_ / "b.pak"));
    EXPECT_EQ(Read("a.txt"), "<none>");
    EXPECT_EQ(Read("b.txt"), "B");
    // A list that cannot be opened still closes the archives of the previous one, so the count
    // drops to 0.
    EXPECT_FALSE(list_.Open((dir_ / "no-list.txt").c_str(), "paks", CCf_GetFullPath));
    EXPECT_EQ(list_.GetPackCount(), 0);
}
