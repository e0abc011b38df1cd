/*
 * Checks how a file name is turned into a path on disk or a name inside a pack, and where a file's
 * bytes come from. Resolution applies the lookup table, then asks the enabled work paths, the
 * packs and last the search paths combined with the resolution subfolders; loading and existence
 * checks ask the installed source before any of that. The tests write real files to a temporary
 * folder and read the order of the questions from the call record of FakeSource. Names that were
 * found are cached, so a test that changes files or paths purges the cache before asking again.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/files/FileUtils.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TempFolder.h"

namespace {

// A FileSource standing in for the library's file layer: files it "has" by name, names the packs hold,
// and a record of every call.
class FakeSource : public engine::FileSource {
public:
    // Keyed by the exact name asked for. The fake resolves nothing, so its record shows names just
    // as FileUtils passed them.
    std::map<std::string, std::string> files;
    // Kept apart from the loadable files because resolution asks only whether a pack holds the
    // name, while loading asks for the bytes.
    std::set<std::string> inPack;
    std::vector<std::string> calls;
    std::string packageRoot;
    // The answer of loadPackageList; set to false it plays a list that cannot be opened.
    bool listOpens = true;

    bool load(const std::string& name, std::vector<unsigned char>& out) override {
        calls.push_back("load " + name);
        auto it = files.find(name);
        // A miss leaves the output as it was, so a test can tell whether FileUtils itself empties
        // it.
        if (it == files.end()) return false;
        out.assign(it->second.begin(), it->second.end());
        return true;
    }
    bool exists(const std::string& name) override {
        calls.push_back("exists " + name);
        return files.count(name) > 0;
    }
    bool existsInPack(const std::string& name) override {
        calls.push_back("existsInPack " + name);
        return inPack.count(name) > 0;
    }
    void setPackageRoot(const std::string& root) override {
        calls.push_back("setPackageRoot " + root);
        packageRoot = root;
    }
    bool loadPackageList(const std::string& fullPath) override {
        calls.push_back("loadPackageList " + fullPath);
        return listOpens;
    }
};

class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // With an empty path the root would become "/" and the test files would be written at the
        // top of the file system. A fatal failure here keeps the test body from running.
        ASSERT_FALSE(folder.path().empty());
        root = folder.path() + "/";
        // The instance is shared by the whole process, so paths, cache and source set by earlier
        // code are dropped first.
        engine::FileUtils::destroyInstance();
        fu = engine::FileUtils::getInstance();
    }
    void TearDown() override {
        // The instance may hold a pointer to the fixture's source, so it goes before that member
        // does.
        engine::FileUtils::destroyInstance();
        ASSERT_TRUE(test_support::removeTree(folder.path()));
    }
    // Writes `text` at root + rel, creating folders.
    void write(const std::string& rel, const std::string& text) {
        ASSERT_TRUE(test_support::writeFile(root + rel, text));
    }
    void remove(const std::string& rel) { ::unlink((root + rel).c_str()); }

    test_support::TempFolder folder{"engine-files"};
    std::string root;
    engine::FileUtils* fu = nullptr;
    FakeSource source;
};

TEST_F(FileUtilsTest, InitialState) {
    EXPECT_EQ(fu->getSearchPaths(), std::vector<std::string>{""});
    EXPECT_EQ(fu->getSearchResolutionsOrder(), std::vector<std::string>{""});
    EXPECT_EQ(fu->getMostPriorityWorkPaths(), "");
    EXPECT_FALSE(fu->isEnableWorkPaths());
    EXPECT_EQ(fu->getFileSource(), nullptr);
}

TEST_F(FileUtilsTest, AbsoluteNameIsItself) {
    fu->setFileSource(&source);
    // No such file exists, yet the name comes back: an absolute name is checked neither on disk
    // nor in the packs.
    EXPECT_EQ(fu->fullPathForFilename("/no/such/file.png"), "/no/such/file.png");
    EXPECT_TRUE(source.calls.empty());
}

TEST_F(FileUtilsTest, SearchPathsAndResolutionSubfolders) {
    fu->setDefaultResourceRootPath(root + "assets");
    // The closing slash is added by the setter.
    EXPECT_EQ(fu->getDefaultResourceRootPath(), root + "assets/");
    fu->setSearchPaths({root + "update", "extra"});
    // A relative search path gets the default root in front; the default root is appended when missing.
    EXPECT_EQ(fu->getSearchPaths(),
              (std::vector<std::string>{root + "update/", root + "assets/extra/", root + "assets/"}));
    // A missing slash is added, and an entry for no subfolder goes last, so a file without
    // variants is still found.
    fu->setSearchResolutionsOrder({"hd", "sd/"});
    EXPECT_EQ(fu->getSearchResolutionsOrder(), (std::vector<std::string>{"hd/", "sd/", ""}));

    // The files are added from the lowest priority to the highest, so each new one has to beat all
    // those already there. The purge between the steps is needed because the previous answer is
    // cached.
    write("assets/ui/a.png", "root");
    EXPECT_EQ(fu->fullPathForFilename("ui/a.png"), root + "assets/ui/a.png");
    fu->purgeCachedEntries();
    write("assets/ui/sd/a.png", "root-sd");
    // The subfolder goes between the folder in the name and the file name: ui/a.png is tried as
    // ui/sd/a.png, not as sd/ui/a.png.
    EXPECT_EQ(fu->fullPathForFilename("ui/a.png"), root + "assets/ui/sd/a.png");
    fu->purgeCachedEntries();
    write("assets/extra/ui/a.png", "extra");
    // The plain file in an earlier search path beats the sd file in a later one.
    EXPECT_EQ(fu->fullPathForFilename("ui/a.png"), root + "assets/extra/ui/a.png");
    fu->purgeCachedEntries();
    write("update/ui/hd/a.png", "update-hd");
    EXPECT_EQ(fu->fullPathForFilename("ui/a.png"), root + "update/ui/hd/a.png");
    // A subfolder of a later search path never beats an earlier search path.
    fu->purgeCachedEntries();
    remove("update/ui/hd/a.png");
    write("update/ui/a.png", "update");
    write("assets/extra/ui/hd/a.png", "extra-hd");
    // Within update/ the hd and sd variants are missing, so its plain file answers before the hd
    // file in extra/ is reached.
    EXPECT_EQ(fu->fullPathForFilename("ui/a.png"), root + "update/ui/a.png");
}

TEST_F(FileUtilsTest, UnresolvedNameIsReturnedUnchangedAndNotCached) {
    fu->setDefaultResourceRootPath(root);
    // The caller gets the bare name back as the sign of a miss. Because the miss is not
    // remembered, a file that turns up later is found without a purge.
    EXPECT_EQ(fu->fullPathForFilename("late.txt"), "late.txt");
    write("late.txt", "x");
    EXPECT_EQ(fu->fullPathForFilename("late.txt"), root + "late.txt");
}

TEST_F(FileUtilsTest, ResultsAreCachedUntilPurged) {
    fu->setDefaultResourceRootPath(root + "assets");
    write("assets/a.txt", "1");
    EXPECT_EQ(fu->fullPathForFilename("a.txt"), root + "assets/a.txt");
    // Adding or enabling a work path does not empty the cache, so the old answer stands until the
    // purge below.
    fu->addWorkPath((root + "work").c_str());
    fu->setIsEnableWorkPaths(true);
    write("work/a.txt", "2");
    EXPECT_EQ(fu->fullPathForFilename("a.txt"), root + "assets/a.txt");  // still the cached answer
    remove("assets/a.txt");
    // A cached path is returned without a check that the file is still there.
    EXPECT_EQ(fu->fullPathForFilename("a.txt"), root + "assets/a.txt");
    fu->purgeCachedEntries();
    EXPECT_EQ(fu->fullPathForFilename("a.txt"), root + "work/a.txt");
}

TEST_F(FileUtilsTest, WorkPathsMostRecentFirstWithoutSubfolders) {
    fu->setDefaultResourceRootPath(root + "assets");
    fu->setSearchResolutionsOrder({"hd"});
    fu->addWorkPath((root + "w1").c_str());
    fu->addWorkPath((root + "w2/").c_str());
    fu->setIsEnableWorkPaths(true);
    write("w1/ver.csv", "1");
    write("w2/hd/ver.csv", "2");  // work paths never use resolution subfolders
    write("assets/ver.csv", "p");
    // The path added last, w2, is asked first but has the file only in hd/, so w1 answers.
    EXPECT_EQ(fu->fullPathForFilename("ver.csv"), root + "w1/ver.csv");
    write("w2/ver.csv", "2");
    fu->purgeCachedEntries();
    EXPECT_EQ(fu->fullPathForFilename("ver.csv"), root + "w2/ver.csv");
    // Disabled: straight to the search paths.
    fu->setIsEnableWorkPaths(false);
    // Switching the work paths off keeps the list but also keeps the cached w2 answer, hence the
    // purge.
    fu->purgeCachedEntries();
    EXPECT_EQ(fu->fullPathForFilename("ver.csv"), root + "assets/ver.csv");
}

TEST_F(FileUtilsTest, AddWorkPathRules) {
    fu->setDefaultResourceRootPath("assets");
    // Null and empty paths are ignored rather than turned into the default root.
    fu->addWorkPath(nullptr);
    fu->addWorkPath("");
    EXPECT_TRUE(fu->getWorkPaths().empty());
    fu->addWorkPath("/sd/game");
    fu->addWorkPath("rel");
    // A backslash at the end counts as a separator, so no slash is added after it.
    fu->addWorkPath("back\\");
    fu->addWorkPath("/sd/game");  // no duplicate check
    EXPECT_EQ(fu->getWorkPaths(), (std::vector<std::string>{"/sd/game/", "assets/rel/", "assets/back\\", "/sd/game/"}));
    EXPECT_EQ(fu->getMostPriorityWorkPaths(), "/sd/game/");
    // The argument gets the same treatment as on adding, so "/sd/game" matches "/sd/game/". Both
    // equal entries go at once.
    fu->removeWorkPath("/sd/game");
    EXPECT_EQ(fu->getWorkPaths(), (std::vector<std::string>{"assets/rel/", "assets/back\\"}));
    EXPECT_EQ(fu->getMostPriorityWorkPaths(), "assets/back\\");
    // A relative path is matched with the default root in front, as "assets/rel/".
    fu->removeWorkPath("rel");
    EXPECT_EQ(fu->getWorkPaths(), std::vector<std::string>{"assets/back\\"});
    fu->removeAllWorkPaths();
    EXPECT_TRUE(fu->getWorkPaths().empty());
    EXPECT_EQ(fu->getMostPriorityWorkPaths(), "");
}

TEST_F(FileUtilsTest, PacksWinOverSearchPathsButNotOverWorkPaths) {
    fu->setFileSource(&source);
    fu->setDefaultResourceRootPath(root + "assets");
    fu->addWorkPath((root + "work").c_str());
    fu->setIsEnableWorkPaths(true);
    source.inPack.insert("map/1.tmx");
    write("assets/map/1.tmx", "loose");
    // The loose file exists too, but the pack is asked earlier. The answer is the bare name, not a
    // disk path, because the file lies inside a pack.
    EXPECT_EQ(fu->fullPathForFilename("map/1.tmx"), "map/1.tmx");
    EXPECT_EQ(source.calls, std::vector<std::string>{"existsInPack map/1.tmx"});
    // The pack answer is cached too.
    source.calls.clear();
    EXPECT_EQ(fu->fullPathForFilename("map/1.tmx"), "map/1.tmx");
    EXPECT_TRUE(source.calls.empty());
    write("work/map/1.tmx", "work");
    // Without this the cached pack answer would hide the new file in the work path.
    fu->purgeCachedEntries();
    EXPECT_EQ(fu->fullPathForFilename("map/1.tmx"), root + "work/map/1.tmx");
    EXPECT_TRUE(source.calls.empty());  // found in a work path: the packs are not asked
    // Work paths disabled: the pack answer again.
    fu->setIsEnableWorkPaths(false);
    fu->purgeCachedEntries();
    EXPECT_EQ(fu->fullPathForFilename("map/1.tmx"), "map/1.tmx");
}

TEST_F(FileUtilsTest, LookupTableReplacesTheNameBeforeResolution) {
    fu->setFileSource(&source);
    fu->setDefaultResourceRootPath(root);
    fu->setFilenameLookupDictionary({{"old.png", "new.png"}});
    EXPECT_EQ(fu->getNewFilename("old.png"), "new.png");
    EXPECT_EQ(fu->getNewFilename("other.png"), "other.png");
    write("new.png", "n");
    write("old.png", "o");
    EXPECT_EQ(fu->fullPathForFilename("old.png"), root + "new.png");
    // Only the new name is looked for; old.png is on disk but plays no part.
    EXPECT_EQ(source.calls, std::vector<std::string>{"existsInPack new.png"});
    // Unresolved: the replaced name comes back.
    EXPECT_EQ(fu->fullPathForFilename("x"), "x");
    fu->setFilenameLookupDictionary({{"gone.png", "elsewhere.png"}});
    EXPECT_EQ(fu->fullPathForFilename("gone.png"), "elsewhere.png");
}

TEST_F(FileUtilsTest, LoadAsksTheSourceFirstWithTheNameAsGiven) {
    fu->setFileSource(&source);
    fu->setDefaultResourceRootPath(root);
    write("a.txt", "disk");
    source.files["a.txt"] = "source";
    EXPECT_EQ(fu->getStringFromFile("a.txt"), "source");
    // A single call: once the source delivers the bytes, the name is not resolved and the file on
    // disk is not read.
    EXPECT_EQ(source.calls, std::vector<std::string>{"load a.txt"});

    // Not in the source: full-path resolution and the disk.
    source.calls.clear();
    write("b.txt", "disk-b");
    std::vector<unsigned char> data;
    EXPECT_TRUE(fu->getFileData("b.txt", data));
    EXPECT_EQ(std::string(data.begin(), data.end()), "disk-b");
    // After the miss the name is resolved, which asks the packs, and only then is the disk read.
    EXPECT_EQ(source.calls, (std::vector<std::string>{"load b.txt", "existsInPack b.txt"}));

    // An absolute name goes to the source unchanged too.
    source.calls.clear();
    EXPECT_EQ(fu->getStringFromFile(root + "b.txt"), "disk-b");
    // There is no pack question this time, since an absolute name needs no resolution.
    EXPECT_EQ(source.calls, std::vector<std::string>{"load " + root + "b.txt"});

    // Nowhere.
    EXPECT_FALSE(fu->getFileData("none.txt", data));
    EXPECT_TRUE(data.empty());
    EXPECT_TRUE(fu->getDataFromFile("none.txt").empty());
    EXPECT_FALSE(fu->getFileData("", data));
}

TEST_F(FileUtilsTest, EmptyFileLoadsAsEmptyData) {
    fu->setDefaultResourceRootPath(root);
    write("empty.txt", "");
    // Filled beforehand so that the clearing can be seen. The load succeeds with no bytes, so the
    // return value, not the size, tells an empty file from a missing one.
    std::vector<unsigned char> data{1, 2};
    EXPECT_TRUE(fu->getFileData("empty.txt", data));
    EXPECT_TRUE(data.empty());
}

TEST_F(FileUtilsTest, ExistenceAsksTheSourceFirst) {
    fu->setDefaultResourceRootPath(root);
    write("disk.txt", "d");
    EXPECT_TRUE(fu->isFileExist("disk.txt"));
    EXPECT_FALSE(fu->isFileExist("nothing.txt"));
    EXPECT_FALSE(fu->isFileExist(""));
    fu->setFileSource(&source);
    source.files["virtual.txt"] = "v";
    EXPECT_TRUE(fu->isFileExist("virtual.txt"));
    // The source's yes is enough: the name is not resolved and the disk is not asked.
    EXPECT_EQ(source.calls, std::vector<std::string>{"exists virtual.txt"});
    source.calls.clear();
    fu->purgeCachedEntries();  // disk.txt was resolved before the source was installed
    EXPECT_TRUE(fu->isFileExist("disk.txt"));
    // On the source's no the name is resolved as for loading, with the pack question on the way.
    EXPECT_EQ(source.calls, (std::vector<std::string>{"exists disk.txt", "existsInPack disk.txt"}));
    EXPECT_TRUE(fu->isFileExist(root + "disk.txt"));
    // A folder is not a file.
    write("dir/x", "x");
    EXPECT_FALSE(fu->isFileExist("dir"));
}

TEST_F(FileUtilsTest, PackageRootAndPackageList) {
    EXPECT_FALSE(fu->loadPackageFiles("ini/paklist.ini"));  // no source
    fu->setPackageRoot("assets/");                          // harmless without one
    fu->setFileSource(&source);
    fu->setDefaultResourceRootPath(root + "assets");
    write("assets/ini/paklist.ini", "a.pak\n");
    fu->setPackageRoot("assets/");
    // The root reaches the source just as given, without the default root in front.
    EXPECT_EQ(source.packageRoot, "assets/");
    EXPECT_TRUE(fu->loadPackageFiles("ini/paklist.ini"));
    // The list's own name, unlike the package root, is resolved first, so the source gets a full
    // path on disk.
    EXPECT_EQ(source.calls.back(), "loadPackageList " + root + "assets/ini/paklist.ini");
    source.listOpens = false;
    // The source's failure is handed back to the caller.
    EXPECT_FALSE(fu->loadPackageFiles("ini/paklist.ini"));
}

TEST_F(FileUtilsTest, AddSearchPathFrontAndBack) {
    fu->setDefaultResourceRootPath(root + "assets");
    // True puts the path at the front, before the default root, so updated files win. Without it
    // the path goes to the end and is asked last.
    fu->addSearchPath(root + "update", true);
    fu->addSearchPath("more");
    EXPECT_EQ(fu->getSearchPaths(),
              (std::vector<std::string>{root + "update/", root + "assets/", root + "assets/more/"}));
    // An empty list still leaves the default root as a search path.
    fu->setSearchPaths({});
    EXPECT_EQ(fu->getSearchPaths(), std::vector<std::string>{root + "assets/"});
}

TEST_F(FileUtilsTest, FullPathFromRelativeFileAndWritablePath) {
    fu->setDefaultResourceRootPath(root);
    write("ui/main.json", "{}");
    // The relative file is resolved and its folder is joined with the new name: ui/main.json is
    // found under the root, so main.png lands in the same ui/ folder. No main.png exists, so the
    // result is not checked.
    EXPECT_EQ(fu->fullPathFromRelativeFile("main.png", "ui/main.json"), root + "ui/main.png");
    fu->setWritablePath("/sd/write");
    // The closing slash is added here as well, so a file name can be appended directly.
    EXPECT_EQ(fu->getWritablePath(), "/sd/write/");
}

}  // namespace
