/*
 * Checks the vf* calls on null or empty arguments and on a real 35-byte file, where the counts
 * returned, the position and the end-of-file state must agree.
 */
#include <gtest/gtest.h>

#include "src/storage/base/ICCFile.h"
#include "src/storage/files/VFile.h"
#include "tests/storage/StorageTestUtil.h"

using test_support::TempFolder;

TEST(VFileTest, NullFilesAndNamesAreHarmless) {
    EXPECT_EQ(vfopen(nullptr, "rb"), nullptr);
    EXPECT_EQ(vfopen("", "rb"), nullptr);
    vfclose(nullptr);
    char buffer[4];
    EXPECT_EQ(vfread(buffer, 1, 4, nullptr), 0u);
    EXPECT_EQ(vfwrite(buffer, 1, 4, nullptr), 0u);
    EXPECT_EQ(vfsize(nullptr), 0u);
    EXPECT_EQ(vfseek(nullptr, 0, SEEK_SET), 0);
    EXPECT_EQ(vftell(nullptr), 0);
    EXPECT_EQ(vfeof(nullptr), 0);
    EXPECT_EQ(vfexists(nullptr, false), 0);
    EXPECT_EQ(vfexistsInPack(""), 0);
}

TEST(VFileTest, ReadCountsBytesAndEofFollowsThePosition) {
    TempFolder dir;
    test_support::writeFile(dir / "f.bin", storage_test::Noise(35, 1));
    ICCFile* file = vfopen((dir / "f.bin").c_str(), "rb");
    ASSERT_NE(file, nullptr);
    char buffer[40];
    EXPECT_EQ(vfread(buffer, 5, 2, file), 10u);
    EXPECT_EQ(vfeof(file), 0);
    // Ten bytes are gone, so 25 of the 40 requested remain. The result is 25, where an item count
    // would be 6.
    EXPECT_EQ(vfread(buffer, 4, 10, file), 25u);  // bytes, not items
    EXPECT_EQ(vfeof(file), 1);
    // The seek returns the new position, 35 - 1 = 34, and takes the file off its end, so vfeof
    // falls back to 0.
    EXPECT_EQ(vfseek(file, -1, SEEK_END), 34);
    EXPECT_EQ(vfeof(file), 0);
    EXPECT_EQ(vfsize(file), 35u);
    vfclose(file);
    EXPECT_EQ(vfexists((dir / "f.bin").c_str(), true), 1);
}
