/*
 * Runs the pack operations (pack, combine, diff, update, extract) on real archives in a temporary
 * folder and checks both their return codes and what they wrote. Build makes the input archives
 * from small files; the results are read back either through Contents, which goes by the names in
 * the partner list, or through ReadElem, which finds an element by its name hash. Several tests
 * then damage, block or write-protect the inputs or outputs to see how failures are reported. The
 * last two tests call the argument and file name checks directly and need no archive.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>

#include "engine/base/Log.h"
#include "src/storage/files/CCFileSystem.h"
#include "src/storage/pack/XPackFile.h"
#include "src/storage/packbuild/CCPackTool.h"
#include "tests/storage/FilePermissionsEnforced.h"
#include "tests/storage/StorageTestUtil.h"

using storage_test::Bytes;
using test_support::TempFolder;

namespace {

// Holds the temporary folder and the helpers that the archive tests share. The pack tool and
// XPackFile are set up before each test and shut down after it; gtest calls TearDown even when an
// ASSERT has ended the test body early.
class CCPackToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        Pak_Initialize();
        XPackFile::Initialize();
    }
    void TearDown() override {
        Pak_Unitialize();
        XPackFile::Terminate();
    }

    // Packs name -> content below root/assets into archive.
    void Build(const std::string& archive, const std::map<std::string, Bytes>& files) {
        // A new source folder per call keeps files of an earlier Build out of this archive. Two
        // builds in one test use src-0 and src-1.
        const std::string root = dir_ / ("src-" + std::to_string(builds_++));
        for (const auto& f : files) test_support::writeFile(root + "/assets/" + f.first, f.second);
        // The archive may go into a folder that does not exist yet, such as v1/paks. An error here
        // is not checked, because PakFolder would then fail the assertion below.
        std::error_code ignored;
        std::filesystem::create_directories(std::filesystem::path(archive).parent_path(), ignored);
        // A failed ASSERT returns from this helper but not from the calling test, which goes on
        // with its next statement.
        ASSERT_EQ(PakFolder(archive.c_str(), root.c_str(), "assets"), 0);
    }

    // Partner-list name -> decoded content of every element.
    std::map<std::string, Bytes> Contents(const std::string& archive) {
        // The scan callback is a lambda without captures, so the manager and the result map reach
        // it through the context pointer.
        struct Collect {
            CCPackFileManager* manager;
            std::map<std::string, Bytes> out;
        };
        CCPackFileManager manager;
        Collect collect{&manager, {}};
        // An archive that cannot be opened gives an empty map, so callers should check the size
        // before they look at elements.
        if (manager.OpenPackToRead(archive.c_str()) < 0) return collect.out;
        int count = 0;
        manager.ScanAllPack(
            [](ELEM_FILE_INFO& e, void* ctx) {
                Collect& c = *static_cast<Collect*>(ctx);
                unsigned int size = 0;
                // The returned buffer belongs to the caller: its bytes are copied into the map
                // first and then released with free.
                unsigned char* data = static_cast<unsigned char*>(
                    c.manager->AllocBufferAndReadElemFile(e.nPakIndex, static_cast<unsigned int>(e.nElemIndex), size));
                // Names arrive with a leading slash, so the key is "/assets/b.txt" here, while
                // ReadElem is given "assets/b.txt". Two elements with the same name would leave
                // one entry.
                c.out[e.szFileName] = Bytes(data, data + size);
                std::free(data);
                // Returning 1 lets the scan go on to the next element.
                return 1;
            },
            &collect, count, nullptr);
        return collect.out;
    }

    // One element as the run-time reader decodes it; empty when the archive or element is missing.
    std::string ReadElem(const std::string& archive, const char* name) {
        XPackFile pack;
        XPackFile::XPackElemFileRef ref;
        if (!pack.Open(archive.c_str(), 0) || !pack.FindElemFile(CC_GetFileNameHash(name), ref)) return std::string();
        std::string out(ref.nSize, '\0');
        // Shrinks the string to the number of bytes really read, so a short read shows as a
        // shorter result. A failed read that yields 0 bytes looks the same as a missing element.
        out.resize(pack.ElemFileRead(ref, &out[0], ref.nSize));
        return out;
    }

    TempFolder dir_;
    // Number of the next source folder; it starts again at 0 for each test because gtest creates a
    // new fixture object.
    int builds_ = 0;
};

}  // namespace

TEST_F(CCPackToolTest, CombineAddsNewAndChangedElementsOnly) {
    const std::string target = dir_ / "target.pak";
    const std::string source = dir_ / "source.pak";
    // "old!" and "new!" are both 4 bytes long, so the size alone cannot reveal that changed.txt
    // differs.
    Build(target, {{"same.txt", storage_test::ToBytes("same")}, {"changed.txt", storage_test::ToBytes("old!")}});
    Build(source, {{"same.txt", storage_test::ToBytes("same")},
                   {"changed.txt", storage_test::ToBytes("new!")},
                   {"added.txt", storage_test::ToBytes("added")}});
    ASSERT_EQ(CombinePak(target.c_str(), source.c_str()), 0);
    auto contents = Contents(target);
    // The three names are same.txt, changed.txt and added.txt: the changed element replaced its
    // old entry instead of standing beside it.
    EXPECT_EQ(contents.size(), 3u);
    EXPECT_EQ(contents["/assets/changed.txt"], storage_test::ToBytes("new!"));
    EXPECT_EQ(contents["/assets/added.txt"], storage_test::ToBytes("added"));
    EXPECT_EQ(CombinePak(target.c_str(), (dir_ / "missing.pak").c_str()), 1);
    // The two functions report in opposite ways: CombinePak gives 0 for success and 1 for failure,
    // while PackCombin gives 0 for this failure and 1 for success, as the next test shows.
    EXPECT_EQ(PackCombin(target.c_str(), (dir_ / "missing.pak").c_str(), 0), 0);
}

TEST_F(CCPackToolTest, CombineWithoutCrcsComparesStoredBytes) {
    const std::string target = dir_ / "target.pak";
    const std::string source = dir_ / "source.pak";
    Build(target, {{"a.txt", storage_test::ToBytes("aaaa")}, {"b.txt", storage_test::ToBytes("bbbb")}});
    Build(source, {{"a.txt", storage_test::ToBytes("aaaa")}, {"b.txt", storage_test::ToBytes("BBBB")}});
    // Without partner lists both sides lack CRCs: same sizes, but b differs in its bytes.
    std::remove((target + ".txt").c_str());
    std::remove((source + ".txt").c_str());
    ASSERT_EQ(PackCombin(target.c_str(), source.c_str(), 0), 1);
    XPackFile pack;
    ASSERT_TRUE(pack.Open(target.c_str(), 0));
    XPackFile::XPackElemFileRef ref;
    // Looking the element up by hash needs no partner list, which suits a test that has just
    // deleted the lists.
    ASSERT_TRUE(pack.FindElemFile(CC_GetFileNameHash("assets/b.txt"), ref));
    char out[4];
    ASSERT_EQ(pack.ElemFileRead(ref, out, 4), 4u);
    EXPECT_EQ(std::string(out, 4), "BBBB");
}

TEST_F(CCPackToolTest, DiffKeepsWhatTheOldSideLacks) {
    const std::string oldPack = dir_ / "old.pak";
    const std::string newPack = dir_ / "new.pak";
    const std::string out = dir_ / "diff.pak";
    Build(oldPack, {{"same.txt", storage_test::ToBytes("same")}, {"changed.txt", storage_test::ToBytes("v1")}});
    Build(newPack, {{"same.txt", storage_test::ToBytes("same")},
                    {"changed.txt", storage_test::ToBytes("v2")},
                    {"added.txt", storage_test::ToBytes("added")}});
    // The output comes first, then the old archive, then the new one. Swapping the last two would
    // leave v1 of changed.txt in the result and lose added.txt.
    ASSERT_EQ(DiffPak(out.c_str(), oldPack.c_str(), newPack.c_str()), 0);
    auto contents = Contents(out);
    ASSERT_EQ(contents.size(), 2u);
    EXPECT_EQ(contents["/assets/changed.txt"], storage_test::ToBytes("v2"));
    EXPECT_EQ(contents["/assets/added.txt"], storage_test::ToBytes("added"));
    // A missing old archive is an error; it is not treated as an empty one, which would have put
    // every new element into the output.
    EXPECT_EQ(DiffPak(out.c_str(), (dir_ / "missing.pak").c_str(), newPack.c_str()), 1);
}

TEST_F(CCPackToolTest, UpdateDiffsTheArchivesOfTwoLists) {
    Build(dir_ / "v1/paks/a.pak", {{"a.txt", storage_test::ToBytes("a1")}});
    Build(dir_ / "v1/paks/b.pak", {{"b.txt", storage_test::ToBytes("b1")}});
    Build(dir_ / "v2/paks/a.pak", {{"a.txt", storage_test::ToBytes("a1")}});
    Build(dir_ / "v2/paks/b.pak", {{"b.txt", storage_test::ToBytes("b2")}, {"c.txt", storage_test::ToBytes("c")}});
    // Keys count up from 0 and the empty value at 2 ends the list. never.pak does not exist, and
    // the update still succeeds, so key 3 is not followed. The same text serves v1 and v2 because
    // Path is taken relative to the folder of the list file.
    const std::string list =
        "; archives of this version\n[Package]\nPath = paks\n0 = a.pak\n1 = b.pak\n2 =\n3 = never.pak\n";
    test_support::writeFile(dir_ / "v1/list.ini", list);
    test_support::writeFile(dir_ / "v2/list.ini", list);
    const std::string out = dir_ / "update.pak";
    ASSERT_EQ(UpdatePak(out.c_str(), (dir_ / "v1/list.ini").c_str(), (dir_ / "v2/list.ini").c_str()), 0);
    auto contents = Contents(out);
    // a.txt is equal in both versions and drops out; b.txt changed and c.txt is new, which leaves
    // 2 elements gathered from the second archive.
    ASSERT_EQ(contents.size(), 2u);
    EXPECT_EQ(contents["/assets/b.txt"], storage_test::ToBytes("b2"));
    EXPECT_EQ(contents["/assets/c.txt"], storage_test::ToBytes("c"));
    // Without a Path key the archive is looked for beside the list. A listed archive that is
    // missing fails the update, unlike an entry behind the end of the list.
    test_support::writeFile(dir_ / "v3/list.ini", "[Package]\n0 = gone.pak\n");
    EXPECT_EQ(UpdatePak(out.c_str(), (dir_ / "v1/list.ini").c_str(), (dir_ / "v3/list.ini").c_str()), 1);
}

TEST_F(CCPackToolTest, UpdateRefusesAListItCannotReadAndLeavesTheOutputAlone) {
    Build(dir_ / "v/a.pak", {{"a.txt", storage_test::ToBytes("a")}});
    const std::string list = dir_ / "v/list.ini";
    const std::string missing = dir_ / "v/missing.ini";
    const std::string folder = dir_ / "v/folder.ini";
    test_support::writeFile(list, "[Package]\n0 = a.pak\n");
    // A folder under the list's name is a case of its own: on Linux, fopen can open a folder for
    // reading and the error comes with the first read.
    std::filesystem::create_directories(folder);
    const std::string kept = dir_ / "kept.pak";
    // The text is no valid archive, so opening the output for writing before both lists are read
    // would show as changed content.
    test_support::writeFile(kept, "an archive the user already had");
    // Each pair is the old list and the new list, so a missing file is tried on both sides.
    const std::pair<std::string, std::string> cases[] = {{missing, list}, {list, missing}, {folder, list}};
    for (const auto& c : cases) {
        EXPECT_EQ(UpdatePak(kept.c_str(), c.first.c_str(), c.second.c_str()), 1) << c.first << " " << c.second;
        EXPECT_EQ(test_support::readFile(kept), "an archive the user already had");
    }
    const std::string fresh = dir_ / "fresh.pak";
    EXPECT_EQ(UpdatePak(fresh.c_str(), missing.c_str(), list.c_str()), 1);
    // Where no output existed before, a refused update must not leave a new file behind either.
    EXPECT_FALSE(test_support::fileExists(fresh));
    EXPECT_EQ(LoadPackFileList(missing.c_str(), "Package"), nullptr);
}

TEST_F(CCPackToolTest, AnOutputThatCannotBeWrittenFailsTheOperation) {
    const std::string oldPack = dir_ / "old.pak";
    const std::string newPack = dir_ / "new.pak";
    Build(oldPack, {{"a.txt", storage_test::ToBytes("a1")}});
    Build(newPack, {{"a.txt", storage_test::ToBytes("a2")}, {"b.txt", storage_test::ToBytes("b")}});
    test_support::writeFile(dir_ / "old.ini", "[Package]\n0 = old.pak\n");
    test_support::writeFile(dir_ / "new.ini", "[Package]\n0 = new.pak\n");
    const std::string root = dir_ / "root";
    test_support::writeFile(root + "/assets/a.txt", "a");
    // An empty folder gives the pack case below no element to write, so its error has to come from
    // the other parts of the archive.
    std::filesystem::create_directories(dir_ / "empty/assets");

    // A folder where the partner list goes: the archive is written, its list cannot be.
    const std::string blocked = dir_ / "blocked.pak";
    std::filesystem::create_directories(blocked + ".txt");
    EXPECT_EQ(PakFolder(blocked.c_str(), root.c_str(), "assets"), 1);

    // A full device behind the archive's name: element, index and header writes all fail.
    FILE* probe = std::fopen("/dev/full", "wb");
    if (!probe) GTEST_SKIP() << "no writable /dev/full";
    std::fclose(probe);
    const std::string full = dir_ / "full.pak";
    // The link lets the tool open an ordinary name in the temporary folder while the data goes to
    // /dev/full, where opening works and writing fails for lack of space.
    ASSERT_EQ(::symlink("/dev/full", full.c_str()), 0);
    // The operations are stored as functions, so they run inside the loop, where a log recorder is
    // already listening. They capture by reference and must not outlive the paths above.
    const std::pair<const char*, std::function<int()>> cases[] = {
        {"pack", [&] { return PakFolder(full.c_str(), (dir_ / "empty").c_str(), "assets"); }},
        {"diff", [&] { return DiffPak(full.c_str(), oldPack.c_str(), newPack.c_str()); }},
        {"update", [&] { return UpdatePak(full.c_str(), (dir_ / "old.ini").c_str(), (dir_ / "new.ini").c_str()); }},
    };
    for (const auto& c : cases) {
        engine::LogRecorder log;
        EXPECT_EQ(c.second(), 1) << c.first;
        EXPECT_TRUE(log.contains("Error: Cannot write XPackFileFragment")) << c.first;
        // The partner list would be an ordinary file beside the link and could be written, so its
        // absence shows that the operation stopped after the archive failed.
        EXPECT_FALSE(test_support::fileExists(full + ".txt")) << c.first;
    }
}

TEST_F(CCPackToolTest, AnElementThatCannotBeCopiedFailsTheOperationButTheOthersAreWritten) {
    // good.txt is readable; the index puts the stored bytes of bad.txt past the end of the file.
    const std::string damaged = dir_ / "damaged.pak";
    Bytes raw = storage_test::RawPack({storage_test::Plain("assets/good.txt", storage_test::ToBytes("good")),
                                       storage_test::Plain("assets/bad.txt", storage_test::ToBytes("bad!"))});
    XPackFileHeader header;
    header.Decode(raw.data());
    // The entry is searched by id, so the test does not depend on the order in which the index was
    // written. Entry i starts i * kIndexEntrySize bytes after the index table's offset.
    for (uint32_t i = 0; i < header.uCount; ++i) {
        unsigned char* entry = &raw[header.uIndexTableOffset + i * XPackFormat::kIndexEntrySize];
        XPackIndexInfo info;
        info.Decode(entry);
        if (info.uId != CC_GetFileNameHash("assets/bad.txt")) continue;
        // 0x7FFFFF00 is almost 2 GB, far past the end of this small file, yet adding the 4 stored
        // bytes still stays below the limit of a signed 32-bit number.
        info.uOffset = 0x7FFFFF00u;
        // Encodes over the same bytes, so the size of the archive and the other entries stay as
        // they were.
        info.Encode(entry);
    }
    ASSERT_TRUE(test_support::writeFile(damaged, raw));
    const std::string target = dir_ / "target.pak";
    const std::string other = dir_ / "other.pak";
    // Neither target.pak nor other.pak holds good.txt or bad.txt, so the operations have to copy
    // both, and the copy of bad.txt fails.
    Build(target, {{"other.txt", storage_test::ToBytes("other")}});
    Build(other, {{"other.txt", storage_test::ToBytes("other")}});
    test_support::writeFile(dir_ / "old.ini", "[Package]\n0 = other.pak\n");
    test_support::writeFile(dir_ / "new.ini", "[Package]\n0 = damaged.pak\n");

    // The output path is passed to run because combine changes an existing archive in place, while
    // diff and update create theirs.
    struct Case {
        const char* what;
        std::string output;
        std::function<int(const char*)> run;
    };
    const Case cases[] = {
        {"combine", target, [&](const char* out) { return CombinePak(out, damaged.c_str()); }},
        {"diff", dir_ / "diff.pak", [&](const char* out) { return DiffPak(out, other.c_str(), damaged.c_str()); }},
        {"update", dir_ / "update.pak",
         [&](const char* out) { return UpdatePak(out, (dir_ / "old.ini").c_str(), (dir_ / "new.ini").c_str()); }},
    };
    for (const Case& c : cases) {
        engine::LogRecorder log;
        EXPECT_EQ(c.run(c.output.c_str()), 1) << c.what;
        EXPECT_TRUE(log.contains("cannot read elem")) << c.what;
        // The result is 1 and the output still holds good.txt, so a failure code does not mean
        // that nothing was written.
        EXPECT_EQ(ReadElem(c.output, "assets/good.txt"), "good") << c.what;
        EXPECT_EQ(ReadElem(c.output, "assets/bad.txt"), "") << c.what;
    }
}

TEST_F(CCPackToolTest, ReadOnlyArchivesAndListsAreReadWithoutWriteAccess) {
    const std::string oldPack = dir_ / "old.pak";
    const std::string newPack = dir_ / "new.pak";
    const std::string target = dir_ / "target.pak";
    Build(oldPack, {{"a.txt", storage_test::ToBytes("a1")}});
    Build(newPack, {{"a.txt", storage_test::ToBytes("a2")}, {"b.txt", storage_test::ToBytes("b")}});
    Build(target, {{"a.txt", storage_test::ToBytes("a1")}});
    test_support::writeFile(dir_ / "old.ini", "[Package]\n0 = old.pak\n");
    test_support::writeFile(dir_ / "new.ini", "[Package]\n0 = new.pak\n");
    // The partner lists and ini files are protected together with the archives. target.pak is left
    // out because combine writes to it.
    for (const std::string& path :
         {oldPack, oldPack + ".txt", newPack, newPack + ".txt", dir_ / "old.ini", dir_ / "new.ini"}) {
        ASSERT_EQ(::chmod(path.c_str(), 0444), 0) << path;
    }
    storage_test::FilePermissionsEnforced enforced;
    // The mode bits do not stop a privileged user such as root, and then the test would prove
    // nothing. "r+b" asks for write access without truncating, so the probe leaves the archive
    // intact.
    FILE* probe = std::fopen(newPack.c_str(), "r+b");
    if (!enforced.Active() || probe) {
        if (probe) std::fclose(probe);
        GTEST_SKIP() << "a read-only file can be written here";
    }
    // Each operation, a part of what it wrote, and what that part must hold.
    struct Case {
        const char* what;
        std::function<int()> run;
        std::function<std::string()> written;
        const char* expected;
    };
    // The lambdas in the table capture these paths by reference, so they are declared before it
    // and live as long as it does.
    const std::string one = dir_ / "one.txt";
    const std::string diff = dir_ / "diff.pak";
    const std::string update = dir_ / "update.pak";
    const Case cases[] = {
        {"extract", [&] { return ExtractPak(newPack.c_str(), "", "assets/b.txt", one.c_str()); },
         [&] { return test_support::readFile(one); }, "b"},
        {"extract-all", [&] { return ExtractPak(newPack.c_str(), (dir_ / "all").c_str(), "", ""); },
         [&] { return test_support::readFile(dir_ / "all/assets/a.txt"); }, "a2"},
        {"combine", [&] { return CombinePak(target.c_str(), newPack.c_str()); },
         [&] { return ReadElem(target, "assets/a.txt"); }, "a2"},
        {"diff", [&] { return DiffPak(diff.c_str(), oldPack.c_str(), newPack.c_str()); },
         [&] { return ReadElem(diff, "assets/b.txt"); }, "b"},
        {"update", [&] { return UpdatePak(update.c_str(), (dir_ / "old.ini").c_str(), (dir_ / "new.ini").c_str()); },
         [&] { return ReadElem(update, "assets/a.txt"); }, "a2"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.run(), 0) << c.what;
        // written is a function because the content exists only after run has finished. For
        // combine, a.txt must have gone from "a1" to "a2".
        EXPECT_EQ(c.written(), c.expected) << c.what;
    }
}

TEST_F(CCPackToolTest, ExtractOneOrAllElementsRefusingUnsafeNames) {
    const std::string archive = dir_ / "x.pak";
    Build(archive, {{"ui/a.png", storage_test::Noise(300, 1)}, {"b.txt", storage_test::ToBytes("bee")}});
    // An empty folder argument selects the single-element form, with the element name and the
    // output file; a folder with two empty strings extracts everything.
    ASSERT_EQ(ExtractPak(archive.c_str(), "", "assets/ui/a.png", (dir_ / "one.png").c_str()), 0);
    EXPECT_EQ(test_support::readFileBytes(dir_ / "one.png"), storage_test::Noise(300, 1));
    EXPECT_EQ(ExtractPak(archive.c_str(), "", "assets/none.png", (dir_ / "none.png").c_str()), 1);

    ASSERT_EQ(ExtractPak(archive.c_str(), (dir_ / "all").c_str(), "", ""), 0);
    EXPECT_EQ(test_support::readFileBytes(dir_ / "all/assets/ui/a.png"), storage_test::Noise(300, 1));
    EXPECT_EQ(test_support::readFileBytes(dir_ / "all/assets/b.txt"), storage_test::ToBytes("bee"));

    // A partner list whose names try to leave the output folder.
    const Bytes partner = test_support::readFileBytes(archive + ".txt");
    std::string text(partner.begin(), partner.end());
    // Replaces the names in the list's text and leaves the archive as it is. Both old names must
    // occur there, since replace throws when find returns npos.
    for (const auto& swap : {std::make_pair(std::string("/assets/b.txt"), std::string("/../evil.txt")),
                             std::make_pair(std::string("/assets/ui/a.png"), std::string("//etc/x.png"))}) {
        text.replace(text.find(swap.first), swap.first.size(), swap.second);
    }
    test_support::writeFile(archive + ".txt", text);
    EXPECT_EQ(ExtractPak(archive.c_str(), (dir_ / "unsafe").c_str(), "", ""), 1);
    // From the folder "unsafe", "/../evil.txt" would land here. The next check makes sure that the
    // file was not written inside the folder under a shortened name either.
    EXPECT_TRUE(test_support::readFileBytes(dir_ / "evil.txt").empty());
    EXPECT_TRUE(test_support::readFileBytes(dir_ / "unsafe/evil.txt").empty());
}

TEST(CCPackToolArgsTest, FilterTakesNamesWithAnExtensionOtherThanScc) {
    const std::pair<const char*, int> cases[] = {{"a.png", 1},     {"a.scc", 0},       {"README", 0},
                                                 {"a.scc.png", 1}, {"dir.x/noext", 1}, {"", 0}};
    // Compares as true or false, so another non-zero result would pass too. The last extension
    // decides, as a.scc.png is taken, and a dot in the folder part is enough for dir.x/noext.
    for (const auto& c : cases) EXPECT_EQ(AddFileToPakFilter(c.first) != 0, c.second != 0) << c.first;
    EXPECT_EQ(AddFileToPakFilter(nullptr), 0);
}

TEST(CCPackToolArgsTest, CheckArgsNeedsTheOperationsStrings) {
    struct Case {
        PACK_OPER_INDEX index;
        const char* second;
        const char* third;
        const char* fourth;
        int result;
    };
    // Extract has two valid forms: a folder alone, or an element name together with an output
    // file. The element name without the output gives 0.
    const Case cases[] = {
        {PACK_OPER_COMBINE, "src.pak", "", "", PACK_OPER_COMBINE},
        {PACK_OPER_COMBINE, "", "", "", 0},
        {PACK_OPER_DIFF, "old", "new", "", PACK_OPER_DIFF},
        {PACK_OPER_DIFF, "old", "", "", 0},
        {PACK_OPER_UPDATE, "old.ini", "new.ini", "", PACK_OPER_UPDATE},
        {PACK_OPER_EXTRACT, "folder", "", "", PACK_OPER_EXTRACT},
        {PACK_OPER_EXTRACT, "", "elem", "out", PACK_OPER_EXTRACT},
        {PACK_OPER_EXTRACT, "", "elem", "", 0},
        {PACK_OPER_PAK_FOLDER, "/root", "assets", "", PACK_OPER_PAK_FOLDER},
    };
    for (const Case& c : cases) {
        // The first slot is cleared so that finding the path there afterwards proves that
        // CheckArgs copied it; the other slots must be filled before the call.
        std::snprintf(g_szPakArgs[0], kPakArgSize, "%s", "");
        std::snprintf(g_szPakArgs[1], kPakArgSize, "%s", c.second);
        std::snprintf(g_szPakArgs[2], kPakArgSize, "%s", c.third);
        std::snprintf(g_szPakArgs[3], kPakArgSize, "%s", c.fourth);
        char arg[] = "/out/first.pak";
        EXPECT_EQ(CheckArgs(c.index, arg), c.result) << c.index << " " << c.second << " " << c.third;
        if (c.result) {
            EXPECT_STREQ(g_szPakArgs[0], "/out/first.pak");
        }
    }
    char empty[] = "";
    EXPECT_EQ(CheckArgs(PACK_OPER_COMBINE, empty), 0);
    // A number outside the operations in the table comes back unchanged, even with an empty first
    // argument.
    EXPECT_EQ(CheckArgs(static_cast<PACK_OPER_INDEX>(9), empty), 9);
    EXPECT_EQ(CheckArgs(PACK_OPER_NONE, empty), 0);
}
