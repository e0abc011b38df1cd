#include <gtest/gtest.h>

#include <string>

#include "engine/files/FileUtils.h"
#include "src/storage/files/CCEngineFileSource.h"
#include "src/storage/files/CCFileSystem.h"
#include "tests/storage/StorageTestUtil.h"
#include "tests/support/RuntimeFixture.h"

using test_support::TempFolder;

namespace {

// The engine's file utilities over the file layer: a package folder with a pack list and packs,
// as the update manager sets it up at start-up.
// The runtime seats the file source in the file utilities.
class CCEngineFileSourceTest : public RuntimeFixture {
protected:
    void SetUp() override {
        files_ = engine::FileUtils::getInstance();
        files_->setSearchPaths({dir_.path()});
        test_support::writeFile(
            dir_ / "paks/game.pak",
            storage_test::RawPack(
                {storage_test::Lzma("assets/ui/button.png", storage_test::TextLike(4000, 1)),
                 storage_test::Plain("assets/config/shadowed.csv", storage_test::ToBytes("from pack"))}));
        test_support::writeFile(dir_ / "ini/paklist.ini", "\n" + (dir_ / "paks/game.pak") + "\n");
        test_support::writeFile(dir_ / "config/shadowed.csv", "from search path");
        files_->setPackageRoot("assets/");
        ASSERT_TRUE(files_->loadPackageFiles("ini/paklist.ini"));
    }

    static std::string Text(const std::vector<unsigned char>& data) { return std::string(data.begin(), data.end()); }

    TempFolder dir_;
    engine::FileUtils* files_ = nullptr;
};

}  // namespace

TEST_F(CCEngineFileSourceTest, PacksServeNamesTheDiskLacks) {
    EXPECT_EQ(files_->getDataFromFile("ui/button.png"), storage_test::TextLike(4000, 1));
    EXPECT_TRUE(files_->isFileExist("UI\\Button.png"));
    EXPECT_FALSE(files_->isFileExist("ui/none.png"));
    // Packs win over the search paths in full-path resolution, so the later load reaches them.
    EXPECT_EQ(files_->fullPathForFilename("config/shadowed.csv"), "config/shadowed.csv");
    EXPECT_EQ(Text(files_->getDataFromFile("config/shadowed.csv")), "from pack");
}

TEST_F(CCEngineFileSourceTest, LooseFilesComeFirstByTheirOwnName) {
    const std::string loose = dir_ / "loose.txt";
    test_support::writeFile(loose, "loose");
    EXPECT_EQ(Text(files_->getDataFromFile(loose)), "loose");
    EXPECT_TRUE(files_->isFileExist(loose));
    // An empty file cannot give a buffer, so the engine falls back to its own search.
    test_support::writeFile(dir_ / "empty.txt", "");
    std::vector<unsigned char> out;
    engine::FileSource* source = files_->getFileSource();
    ASSERT_NE(source, nullptr);
    EXPECT_FALSE(source->load(dir_ / "empty.txt", out));
    EXPECT_TRUE(source->exists(dir_ / "empty.txt"));
    EXPECT_FALSE(source->loadPackageList(dir_ / "missing.ini"));
}
