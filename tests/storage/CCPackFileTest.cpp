/*
 * Opens a 100-byte LZMA-compressed element through the loaded packs and checks that positions stay
 * within 0 to 100 and that reads stop at the end. The fixture writes and loads the pack before
 * each test, keeping the plain bytes in data_ for comparison.
 */
#include <gtest/gtest.h>

#include "src/storage/files/CCFileSystem.h"
#include "src/storage/files/CCPackFile.h"
#include "tests/storage/StorageTestUtil.h"
#include "tests/support/RuntimeFixture.h"

using storage_test::Bytes;
using test_support::TempFolder;

namespace {

class CCPackFileTest : public RuntimeFixture {
protected:
    void SetUp() override {
        data_ = storage_test::TextLike(100, 7);
        test_support::writeFile(dir_ / "a.pak", storage_test::RawPack({storage_test::Lzma("data/Hundred.txt", data_)}));
        ASSERT_TRUE(storage_test::LoadPacks(dir_, {dir_ / "a.pak"}));
    }

    TempFolder dir_;
    Bytes data_;
};

}  // namespace

TEST_F(CCPackFileTest, SeeksClampToTheElement) {
    CCPackFile file;
    // The element was packed as data/Hundred.txt, so the lookup must ignore case and the kind of
    // slash.
    ASSERT_TRUE(file.Open("DATA\\hundred.txt"));
    EXPECT_EQ(file.GetSize(), 100u);
    EXPECT_EQ(file.Seek(-5, SEEK_SET), 0);
    EXPECT_EQ(file.Seek(10, SEEK_END), 100);
    // Seek returns the new position: 100 - 10 is 90, and the next step of 5 counts from there.
    EXPECT_EQ(file.Seek(-10, SEEK_END), 90);
    EXPECT_EQ(file.Seek(5, SEEK_CUR), 95);
    EXPECT_EQ(file.Seek(-200, SEEK_CUR), 0);
    EXPECT_EQ(file.Seek(3, 7), 0);  // unknown whence keeps the position
    EXPECT_EQ(file.Write("x", 1), 0u);
    file.Close();
    EXPECT_EQ(file.Seek(3, SEEK_SET), 0);
    EXPECT_EQ(file.Tell(), 0);
    EXPECT_FALSE(file.Open("data/missing.txt"));
}

TEST_F(CCPackFileTest, ReadsAtTheEndsWithAndWithoutBuffer) {
    // A new file object per pass keeps the first one free of a buffer; both ways of reading must
    // give the same results.
    for (bool buffered : {false, true}) {
        CCPackFile file;
        ASSERT_TRUE(file.Open("data/hundred.txt"));
        if (buffered) {
            void* buffer = file.GetBuffer();
            ASSERT_NE(buffer, nullptr);
            EXPECT_EQ(file.GetBuffer(), buffer);
            EXPECT_EQ(Bytes(static_cast<unsigned char*>(buffer), static_cast<unsigned char*>(buffer) + 100), data_);
        }
        unsigned char out[16];
        file.Seek(95, SEEK_SET);
        // From position 95, 5 of the 10 requested bytes remain.
        EXPECT_EQ(file.Read(out, 10), 5u) << buffered;
        EXPECT_TRUE(std::equal(out, out + 5, data_.begin() + 95));
        EXPECT_EQ(file.Read(out, 10), 0u);
        EXPECT_EQ(file.Tell(), 100);
        file.Seek(0, SEEK_SET);
        EXPECT_EQ(file.Read(out, 16), 16u);
        EXPECT_TRUE(std::equal(out, out + 16, data_.begin()));
    }
}
