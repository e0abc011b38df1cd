#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/files/FileUtils.h"
#include "src/storage/base/CCAloneFile.h"
#include "src/storage/base/ICCFile.h"
#include "src/storage/files/CCFileSystem.h"
#include "src/storage/files/VFile.h"
#include "src/storage/pack/XPackList.h"
#include "tests/storage/StorageTestUtil.h"
#include "tests/support/RuntimeFixture.h"

using storage_test::Bytes;
using test_support::TempFolder;

namespace {

std::string Content(ICCFile* file) {
    if (!file) return "<none>";
    const char* data = static_cast<const char*>(file->GetBuffer());
    std::string text = data ? std::string(data, file->GetSize()) : "<unreadable>";
    vfclose(file);
    return text;
}

// A loose file and a packed element under the same name, with the pack root as the game sets it.
class FileLayerTest : public RuntimeFixture {
protected:
    void SetUp() override {
        name_ = dir_ / "res/item.txt";
        test_support::writeFile(name_, "disk");
        // The element path is the root followed by the name as the caller asks for it.
        test_support::writeFile(
            dir_ / "a.pak",
            storage_test::RawPack(
                {storage_test::Plain("assets/" + name_, storage_test::ToBytes("pack")),
                 storage_test::Plain("assets/only/in/pack.txt", storage_test::ToBytes("packed only"))}));
        ASSERT_TRUE(storage_test::LoadPacks(dir_, {dir_ / "a.pak"}));
        CCf_SetRootPath("assets/");
    }

    TempFolder dir_;
    std::string name_;
};

}  // namespace

TEST_F(FileLayerTest, FindFileModeChoosesDiskOrPackFirst) {
    EXPECT_EQ(Content(CCf_OpenFile(name_.c_str(), "rb", false)), "disk");
    EXPECT_EQ(CCf_SetFindFileMode(5), 1);
    EXPECT_EQ(Content(CCf_OpenFile(name_.c_str(), "rb", false)), "pack");
    EXPECT_EQ(Content(CCf_OpenFile(name_.c_str(), "rb", true)), "disk");
    EXPECT_EQ(Content(CCf_OpenFile("only/in/pack.txt", "rb", true)), "<none>");
    EXPECT_EQ(Content(vfopen("only/in/pack.txt", "rb")), "packed only");
    EXPECT_EQ(CCf_SetFindFileMode(0), 0);
    EXPECT_EQ(Content(vfopen("ONLY\\in\\Pack.TXT", "rb")), "packed only");
}

// A name read disk-first from a pack is not looked for on the disk again until the folders may have
// changed; then a loose file written since is found. Each event that moves the folder stamp on.
TEST_F(FileLayerTest, NamesKnownAbsentAreLookedForAgainWhenTheFoldersChange) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::vector<std::pair<const char*, std::function<void()>>> events = {
        {"search paths set", [&] { files->setSearchPaths({dir_.path()}); }},
        {"search path added", [&] { files->addSearchPath(dir_.path()); }},
        {"work path added", [&] { files->addWorkPath(dir_.path().c_str()); }},
        {"work paths removed", [&] { files->removeAllWorkPaths(); }},
        {"cache purged", [&] { files->purgeCachedEntries(); }},
        {"a writer's note", [&] { files->noteFoldersChanged(); }},
        {"a file created through the layer", [&] { vfclose(CCf_CreateFile((dir_ / "other.txt").c_str())); }},
        {"a file opened for writing", [&] { vfclose(CCf_OpenFile((dir_ / "other.txt").c_str(), "ab", false)); }},
    };
    int round = 0;
    for (const auto& event : events) {
        SCOPED_TRACE(event.first);
        const std::string name = dir_ / ("late" + std::to_string(round++) + ".txt");
        test_support::writeFile(
            dir_ / "late.pak",
            storage_test::RawPack({storage_test::Plain("assets/" + name, storage_test::ToBytes("pack"))}));
        ASSERT_TRUE(storage_test::LoadPacks(dir_, {dir_ / "late.pak"}));
        EXPECT_EQ(Content(vfopen(name.c_str(), "rb")), "pack");
        test_support::writeFile(name, "disk");  // behind the layer's back
        EXPECT_EQ(Content(vfopen(name.c_str(), "rb")), "pack");
        event.second();
        EXPECT_EQ(Content(vfopen(name.c_str(), "rb")), "disk");
    }
    // Names in no pack are never remembered; writes are never sent to a pack.
    EXPECT_EQ(Content(vfopen((dir_ / "nowhere.txt").c_str(), "rb")), "<none>");
    test_support::writeFile(dir_ / "nowhere.txt", "disk");
    EXPECT_EQ(Content(vfopen((dir_ / "nowhere.txt").c_str(), "rb")), "disk");
}

TEST_F(FileLayerTest, ExistenceAsksTheDiskFirstThenThePacks) {
    CCf_SetFindFileMode(1);
    EXPECT_EQ(CCf_IsFileExist(name_.c_str(), true), 1);
    EXPECT_EQ(CCf_IsFileExist("only/in/pack.txt", true), 0);
    EXPECT_EQ(CCf_IsFileExist("only/in/pack.txt", false), 1);
    EXPECT_EQ(CCf_IsFileExistInPack("only/in/pack.txt"), 1);
    EXPECT_EQ(CCf_IsFileExistInPack("missing.txt"), 0);
    EXPECT_EQ(CCf_IsFileExist("", false), 0);
    // A root + name that cannot fit a path buffer is not looked up.
    EXPECT_EQ(CCf_IsFileExistInPack(std::string(1020, 'a').c_str()), 0);
    CCf_ClearPackageFiles();
    EXPECT_EQ(CCf_IsFileExist("only/in/pack.txt", false), 0);
}

TEST_F(FileLayerTest, ClearingThePacksInvalidatesOpenElements) {
    ICCFile* element = vfopen("only/in/pack.txt", "rb");
    ASSERT_NE(element, nullptr);
    CCf_ClearPackageFiles();
    char buffer[8];
    EXPECT_EQ(vfread(buffer, 1, 8, element), 0u);
    EXPECT_EQ(element->GetBuffer(), nullptr);
    vfclose(element);
}

TEST(CCFileSystemTest, PathsAndCreation) {
    EXPECT_EQ(CCf_PathIsRelative(nullptr), 1);
    EXPECT_EQ(CCf_PathIsRelative("a/b"), 1);
    EXPECT_EQ(CCf_PathIsRelative("/a/b"), 0);
    char full[1024];
    EXPECT_STREQ(CCf_GetFullPath(full, "/abs/path.txt"), "/abs/path.txt");
    EXPECT_EQ(CCf_LoadPackageFiles("", "paks"), 0);
    EXPECT_EQ(CCf_LoadPackageFiles("/x", ""), 0);
    EXPECT_EQ(CCf_LoadPackageFiles("/missing/list.txt", "paks"), 0);

    TempFolder dir;
    CCAloneFile* created = CCf_CreateFile((dir / "new.txt").c_str());
    ASSERT_NE(created, nullptr);
    created->Write("abc", 3);
    created->Release();
    EXPECT_EQ(test_support::readFileBytes(dir / "new.txt"), storage_test::ToBytes("abc"));
    EXPECT_EQ(CCf_CreateFile((dir / "no/such/folder/x").c_str()), nullptr);
}

// With no runtime there are no packs: loose files still open, pack names are not found and a pack
// list cannot be loaded; an element opened while a runtime ran reads nothing once it has stopped.
TEST(CCFileSystemTest, WithoutARuntimeThereAreNoPacks) {
    TempFolder dir;
    test_support::writeFile(dir / "loose.txt", "disk");
    test_support::writeFile(
        dir / "a.pak", storage_test::RawPack({storage_test::Plain("in/pack.txt", storage_test::ToBytes("packed"))}));
    ICCFile* survivor = nullptr;
    {
        Runtime runtime;
        ASSERT_TRUE(storage_test::LoadPacks(dir, {dir / "a.pak"}));
        EXPECT_EQ(CCf_SetFindFileMode(1), 1);
        survivor = vfopen("in/pack.txt", "rb");
        ASSERT_NE(survivor, nullptr);
    }
    char buffer[8];
    EXPECT_EQ(vfread(buffer, 1, 8, survivor), 0u);
    EXPECT_EQ(survivor->GetBuffer(), nullptr);
    vfclose(survivor);

    EXPECT_EQ(Content(vfopen((dir / "loose.txt").c_str(), "rb")), "disk");
    EXPECT_EQ(Content(vfopen("in/pack.txt", "rb")), "<none>");
    EXPECT_EQ(CCf_IsFileExistInPack("in/pack.txt"), 0);
    EXPECT_EQ(CCf_SetFindFileMode(1), 0);
    EXPECT_EQ(CCf_GetPackList(), nullptr);
    EXPECT_EQ(CCf_LoadPackageFiles((dir / "paklist.txt").c_str(), "paks"), 0);

    // A second runtime starts with an empty layer.
    Runtime second;
    EXPECT_EQ(CCf_GetPackList()->GetPackCount(), 0);
    EXPECT_EQ(Content(vfopen("in/pack.txt", "rb")), "<none>");
}
