/*
 * Tries FolderUtil on real temporary folders: making nested folders, refusing paths that lead
 * through a link, and emptying a folder. A second folder outside the first serves as the target of
 * links, so the tests can see whether a call reached through one.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "src/update/FolderUtil.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

// Gives the permission bits, or 0 for a path that cannot be read, so a folder that was not made
// fails the mode checks.
mode_t modeOf(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 ? (info.st_mode & 0777) : 0;
}

}  // namespace

TEST(FolderUtil, CreateMakesEveryParentWithMode0755UnderTheMask) {
    test_support::TempFolder temp("folder-util");
    // The mask belongs to the whole process. It is 0 first, so that the mode Create asks for shows
    // unchanged; under 077, 0755 becomes 0700. The old mask is put back before the checks.
    const mode_t previous = umask(0);
    EXPECT_TRUE(FolderUtil::Create(temp / "a/b//c/"));
    EXPECT_TRUE(FolderUtil::Create(temp / "a/b/c"));  // already there
    umask(077);
    EXPECT_TRUE(FolderUtil::Create(temp / "a/d"));
    umask(previous);
    EXPECT_EQ(modeOf(temp / "a"), 0755u);
    EXPECT_EQ(modeOf(temp / "a/b/c"), 0755u);
    EXPECT_EQ(modeOf(temp / "a/d"), 0700u);
    EXPECT_FALSE(FolderUtil::Create(""));
    temp.write("file", "x");
    // A plain file can be neither a parent folder nor the wanted folder itself.
    EXPECT_FALSE(FolderUtil::Create(temp / "file/sub"));
    EXPECT_FALSE(FolderUtil::Create(temp / "file"));
}

TEST(FolderUtil, CreateBelowRefusesALinkOnTheWay) {
    test_support::TempFolder temp("folder-util");
    test_support::TempFolder outside("folder-util-outside");
    fs::create_directory_symlink(outside.path(), temp / "link");
    EXPECT_TRUE(FolderUtil::CreateBelow(temp.path(), "x/y/"));
    EXPECT_TRUE(fs::is_directory(temp / "x/y"));
    EXPECT_FALSE(FolderUtil::CreateBelow(temp.path(), "link/z"));
    // Nothing may have been made at the far end of the link before the refusal.
    EXPECT_FALSE(fs::exists(outside / "z"));
}

TEST(FolderUtil, RemoveContentsRemovesLinksWithoutFollowingThem) {
    test_support::TempFolder temp("folder-util");
    test_support::TempFolder outside("folder-util-outside");
    outside.write("keep/me", "kept");
    temp.write("a/b/file", "x");
    temp.write("top", "y");
    fs::create_directory_symlink(outside / "keep", temp / "a/link");
    EXPECT_TRUE(FolderUtil::RemoveContents(temp.path()));
    EXPECT_TRUE(fs::is_directory(temp.path()));
    EXPECT_TRUE(fs::is_empty(temp.path()));
    EXPECT_TRUE(fs::exists(outside / "keep/me"));
    // A missing folder is a failure for RemoveContents, while RemoveFile counts a missing file as
    // already removed.
    EXPECT_FALSE(FolderUtil::RemoveContents(temp / "missing"));
    EXPECT_TRUE(FolderUtil::RemoveFile(temp / "missing"));
}
