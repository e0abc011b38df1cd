/*
 * Checks the loose-file class on real files in a temporary folder: its position and size queries,
 * its whole-file buffer, and the results it gives when no file is open.
 */
#include <gtest/gtest.h>

#include <string>

#include "src/storage/base/CCAloneFile.h"
#include "tests/storage/StorageTestUtil.h"

using test_support::TempFolder;

TEST(CCAloneFileTest, GetBufferReadsOnceAndKeepsTheSize) {
    TempFolder dir;
    test_support::writeFile(dir / "a.bin", std::string(100, 'x'));
    CCAloneFile file;
    ASSERT_TRUE(file.Open((dir / "a.bin").c_str(), "rb"));
    // Seek gives back the new position, not 0 for success as fseek does.
    EXPECT_EQ(file.Seek(10, SEEK_SET), 10);
    EXPECT_EQ(file.GetSize(), 100u);
    EXPECT_EQ(file.Tell(), 10);  // the size query restores the position
    void* buffer = file.GetBuffer();
    ASSERT_NE(buffer, nullptr);
    // A second call must return the same pointer instead of reading the file again.
    EXPECT_EQ(file.GetBuffer(), buffer);
    EXPECT_EQ(file.GetSize(), 100u);
    EXPECT_EQ(file.Tell(), 100);  // left at the end
    file.Close();
    EXPECT_EQ(file.GetSize(), 0u);
}

TEST(CCAloneFileTest, ClosedOrEmptyFilesGiveNeutralResults) {
    TempFolder dir;
    CCAloneFile file;
    char byte = 0;
    EXPECT_EQ(file.Read(&byte, 1), 0u);
    EXPECT_EQ(file.Write(&byte, 1), 0u);
    EXPECT_EQ(file.Seek(0, SEEK_SET), -1);
    EXPECT_EQ(file.Tell(), -1);
    EXPECT_EQ(file.GetSize(), 0u);
    EXPECT_EQ(file.GetBuffer(), nullptr);
    EXPECT_FALSE(file.Open((dir / "missing").c_str(), "rb"));
    EXPECT_FALSE(file.Open(nullptr, "rb"));
    EXPECT_FALSE(file.Open(std::string(1024, 'a').c_str(), "rb"));

    test_support::writeFile(dir / "empty", std::string());
    // An empty file opens, yet its buffer is null just like that of a closed file, so a null
    // buffer alone does not mean the open failed.
    ASSERT_TRUE(file.Open((dir / "empty").c_str(), "rb"));
    EXPECT_EQ(file.GetBuffer(), nullptr);
}

TEST(CCAloneFileTest, CreateWritesAndReadsBack) {
    TempFolder dir;
    CCAloneFile file;
    ASSERT_TRUE(file.Create((dir / "new.bin").c_str()));
    EXPECT_EQ(file.Write("hello", 5), 5u);
    EXPECT_EQ(file.Seek(1, SEEK_SET), 1);
    char text[8] = {};
    // Eight bytes are asked for, but only four remain after position 1. The zeroed array ends the
    // text for the comparison.
    EXPECT_EQ(file.Read(text, 8), 4u);
    EXPECT_STREQ(text, "ello");
    file.Close();
    EXPECT_EQ(test_support::readFileBytes(dir / "new.bin"), storage_test::ToBytes("hello"));
}
