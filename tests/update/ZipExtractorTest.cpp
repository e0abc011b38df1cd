/*
 * Runs ZipExtractor against real archives that writeZip and writeZipWithLyingEntry put into
 * temporary folders, and calls IsSafeEntry directly for the rules on names and types. The
 * extraction tests build an archive, run ExtractAll, check its result and, where the outcome shows
 * there, look at the files on the disk. One test reads through the file layer with vfopen, to see
 * an extracted file win over a packed one. The tests share no files: each extraction works in a
 * temporary folder of its own, and the tables of cases make a new one per case.
 */
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cstring>

#include "src/storage/base/ICCFile.h"
#include "src/storage/files/CCFileSystem.h"
#include "src/storage/files/VFile.h"
#include "src/update/ZipExtractor.h"
#include "tests/storage/StorageTestUtil.h"
#include "tests/support/FileBytes.h"
#include "tests/support/RuntimeFixture.h"
#include "tests/support/TempFolder.h"
#include "tests/update/support/ZipWriter.h"

namespace {

using test_support::fileExists;
using test_support::readFile;
using test_support::TempFolder;

class ZipExtractorTest : public ::testing::Test {
protected:
    std::string zipPath() const { return temp / "pack.zip"; }
    // Ends in a slash because the tests append entry names to it directly. The fixture does not
    // create this folder.
    std::string storage() const { return temp / "storage/"; }

    TempFolder temp;
};

TEST_F(ZipExtractorTest, ExtractsEveryEntryBelowTheFolder) {
    std::string big(300 * 1024, 'x');  // more than one read chunk
    ASSERT_TRUE(writeZip(zipPath(),
                         {{"config/ver.csv", "1,0,6\n"}, {"ui/", ""}, {"ui/deep/er/a.png", big}, {"empty.txt", ""}}));
    // The old file has 21 bytes and its replacement 6, so writing over it without dropping the
    // rest would leave a tail and fail the comparison.
    temp.write("storage/config/ver.csv", "1,0,5,old and longer\n");

    EXPECT_TRUE(ZipExtractor::ExtractAll(zipPath(), storage()));
    EXPECT_EQ(readFile(storage() + "config/ver.csv"), "1,0,6\n");
    EXPECT_EQ(readFile(storage() + "ui/deep/er/a.png"), big);
    EXPECT_TRUE(fileExists(storage() + "empty.txt"));
    struct stat info;
    // No entry names ui/deep itself; it exists only because ui/deep/er/a.png needs it as a parent.
    ASSERT_EQ(stat((storage() + "ui/deep").c_str(), &info), 0);
    // The mask leaves the write bits of group and others (022). A mode of 0775 would give 020 and
    // fail, while 0700 under a strict umask still passes.
    EXPECT_EQ(info.st_mode & 0777 & ~0755, 0u);  // never wider than 0755
}

TEST_F(ZipExtractorTest, HostileEntriesAreRefusedAndNothingLeavesTheFolder) {
    // With mode 0, writeZip does not mark the entry as made on Unix, so those cases must be
    // refused for their names alone. The last two have harmless names and must be refused for
    // their file type.
    struct Case {
        const char* name;
        unsigned mode;
    } cases[] = {
        {"../escaped.txt", 0},
        {"ok/../../escaped.txt", 0},
        {"..\\escaped.txt", 0},
        {"ok\\..\\..\\escaped.txt", 0},
        {"/tmp/bramble-absolute-escape.txt", 0},
        {"\\escaped.txt", 0},
        {"C:escaped.txt", 0},
        {"link.txt", S_IFLNK | 0777},
        {"fifo", S_IFIFO | 0644},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder run;
        std::string zip = run / "pack.zip";
        ASSERT_TRUE(writeZip(zip, {{"first.txt", "fine"}, {c.name, "escaped", c.mode}, {"after.txt", "late"}}));
        // The target lies two levels down and does not exist yet. A name that climbs one level
        // would land in a/, and one that climbs two in the run folder, so both places can be
        // checked below.
        EXPECT_FALSE(ZipExtractor::ExtractAll(zip, run / "a/storage/"));
        EXPECT_TRUE(fileExists(run / "a/storage/first.txt"));
        EXPECT_FALSE(fileExists(run / "a/storage/after.txt"));  // extraction stops at the refusal
        EXPECT_FALSE(fileExists(run / "a/escaped.txt"));
        EXPECT_FALSE(fileExists(run / "escaped.txt"));
        EXPECT_FALSE(fileExists(run / "a/storage/link.txt"));
        EXPECT_FALSE(fileExists("/tmp/bramble-absolute-escape.txt"));
    }
}

TEST_F(ZipExtractorTest, EntryNameChecks) {
    // The third argument follows the zip field "version made by", whose high byte is the host
    // system, 3 for Unix. For such entries the upper 16 bits of the fourth argument hold the Unix
    // mode, hence the shifts by 16.
    const unsigned long unix = 3UL << 8;
    EXPECT_TRUE(ZipExtractor::IsSafeEntry("a/b/c.txt", 9, 0, 0));
    EXPECT_TRUE(ZipExtractor::IsSafeEntry("a..b/..c/d..", 12, 0, 0));  // dots inside names are fine
    EXPECT_TRUE(ZipExtractor::IsSafeEntry("./a", 3, 0, 0));
    EXPECT_TRUE(ZipExtractor::IsSafeEntry("dir/", 4, unix, (S_IFDIR | 0755UL) << 16));
    EXPECT_TRUE(ZipExtractor::IsSafeEntry("f", 1, unix, (S_IFREG | 0644UL) << 16));
    EXPECT_TRUE(ZipExtractor::IsSafeEntry("link", 4, 0, (S_IFLNK | 0777UL) << 16));  // not made on Unix
    EXPECT_FALSE(ZipExtractor::IsSafeEntry("..", 2, 0, 0));
    EXPECT_FALSE(ZipExtractor::IsSafeEntry("a/..", 4, 0, 0));
    EXPECT_FALSE(ZipExtractor::IsSafeEntry("", 0, 0, 0));
    EXPECT_FALSE(ZipExtractor::IsSafeEntry(nullptr, 0, 0, 0));
    // Read as a C string this name is just "a". Only a check over all 10 recorded bytes sees the
    // rest.
    EXPECT_FALSE(ZipExtractor::IsSafeEntry("a\0/../../x", 10, 0, 0));  // the recorded length hides a zero byte
    std::string longName(1024, 'a');
    EXPECT_FALSE(ZipExtractor::IsSafeEntry(longName.c_str(), longName.size(), 0, 0));
}

TEST_F(ZipExtractorTest, DamagedArchivesFailWithoutPartialFiles) {
    std::string bytes = "hello world, hello world";
    // The true checksum of the 24 bytes. Each case spoils one field only: one bit of the checksum,
    // or the size, recorded as 34 or 5.
    unsigned long crc = crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size()));
    struct Case {
        const char* what;
        unsigned long size;
        unsigned long crc;
    } cases[] = {
        {"checksum does not match", bytes.size(), crc ^ 1},
        {"recorded size larger than the data", bytes.size() + 10, crc},
        {"recorded size smaller than the data", 5, crc},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder run;
        ASSERT_TRUE(writeZipWithLyingEntry(run / "pack.zip", "data.txt", bytes, c.size, c.crc));
        EXPECT_FALSE(ZipExtractor::ExtractAll(run / "pack.zip", run / "storage/"));
        // A mismatch may show only after data has been unpacked, so the final name must not appear
        // before the entry has been checked in full.
        EXPECT_FALSE(fileExists(run / "storage/data.txt"));
    }
}

TEST_F(ZipExtractorTest, TruncatedOrMissingArchiveFails) {
    ASSERT_TRUE(writeZip(zipPath(), {{"a.txt", std::string(4096, 'a')}, {"b.txt", "b"}}));
    std::string whole = readFile(zipPath());
    // A zip keeps its central directory at the end, so the first half has local entries but no
    // directory to find them by.
    temp.write("half.zip", whole.substr(0, whole.size() / 2));
    EXPECT_FALSE(ZipExtractor::ExtractAll(temp / "half.zip", storage()));
    EXPECT_FALSE(ZipExtractor::ExtractAll(temp / "missing.zip", storage()));
    // Begins with the genuine signature of a local entry, so looking at the first bytes is not
    // enough to reject it.
    temp.write("junk.zip", "PK\x03\x04 this is not really a zip");
    EXPECT_FALSE(ZipExtractor::ExtractAll(temp / "junk.zip", storage()));
}

TEST_F(ZipExtractorTest, ExistingLinksInTheFolderAreNotFollowed) {
    temp.write("outside.txt", "keep");
    mkdir(storage().c_str(), 0755);
    mkdir((temp / "outdir").c_str(), 0755);
    // Two kinds of link are set up: a.txt stands where an entry's file would go, and d stands
    // where a parent folder would. Opening either path in the ordinary way would write outside
    // storage.
    ASSERT_EQ(symlink((temp / "outside.txt").c_str(), (storage() + "a.txt").c_str()), 0);
    ASSERT_EQ(symlink((temp / "outdir").c_str(), (storage() + "d").c_str()), 0);
    ASSERT_TRUE(writeZip(zipPath(), {{"a.txt", "new"}}));
    EXPECT_FALSE(ZipExtractor::ExtractAll(zipPath(), storage()));
    EXPECT_EQ(readFile(temp / "outside.txt"), "keep");
    ASSERT_TRUE(writeZip(temp / "dir.zip", {{"d/x.txt", "new"}}));
    EXPECT_FALSE(ZipExtractor::ExtractAll(temp / "dir.zip", storage()));
    EXPECT_FALSE(fileExists(temp / "outdir/x.txt"));
}

// A name the file layer found only in a pack is looked for on the disk again once an update has
// written into the folder, so the update's loose copy wins over the packed one.
class ZipExtractorRuntimeTest : public RuntimeFixture {
protected:
    TempFolder temp;
};

TEST_F(ZipExtractorRuntimeTest, ALooseFileTheUpdateWritesIsFoundOverItsPackedCopy) {
    // The pack holds this same name behind "assets/", the root path set below, so one vfopen name
    // can mean either the loose or the packed file.
    const std::string name = temp / "storage/ui/a.txt";
    test_support::writeFile(
        temp / "a.pak", storage_test::RawPack({storage_test::Plain("assets/" + name, storage_test::ToBytes("pack"))}));
    ASSERT_TRUE(storage_test::LoadPacks(temp, {temp / "a.pak"}));
    CCf_SetRootPath("assets/");
    auto content = [&] {
        ICCFile* file = vfopen(name.c_str(), "rb");
        const char* data = file ? static_cast<const char*>(file->GetBuffer()) : nullptr;
        const std::string text = data ? std::string(data, file->GetSize()) : "<none>";
        vfclose(file);
        return text;
    };
    EXPECT_EQ(content(), "pack");
    EXPECT_EQ(content(), "pack");  // now known to be absent from the disk
    // Below storage/ this entry lands exactly at the path in name, which the two reads above have
    // already looked up.
    ASSERT_TRUE(writeZip(temp / "update.zip", {{"ui/a.txt", "update"}}));
    ASSERT_TRUE(ZipExtractor::ExtractAll(temp / "update.zip", temp / "storage/"));
    EXPECT_EQ(content(), "update");
}

// Entries are written beside their targets first: an entry whose name is another's with a suffix
// must not be lost to that, and nothing but the entries is left in the folder.
TEST_F(ZipExtractorTest, EntriesWrittenBesideTheirTargetsLeaveOnlyTheEntries) {
    // The order matters: "a" comes last, so a fixed temporary name such as "a.part" would
    // overwrite an entry that is already extracted.
    ASSERT_TRUE(writeZip(zipPath(), {{"a.part", "first"}, {"a.XXXXXX", "second"}, {"a", "third"}}));
    ASSERT_TRUE(ZipExtractor::ExtractAll(zipPath(), storage()));
    EXPECT_EQ(readFile(storage() + "a.part"), "first");
    EXPECT_EQ(readFile(storage() + "a.XXXXXX"), "second");
    EXPECT_EQ(readFile(storage() + "a"), "third");
    // Names with a leading dot are skipped, which leaves out "." and "..". If the folder cannot be
    // opened the count stays 0 and the expectation fails.
    int entries = 0;
    if (DIR* folder = opendir(storage().c_str())) {
        while (dirent* entry = readdir(folder)) entries += entry->d_name[0] != '.';
        closedir(folder);
    }
    EXPECT_EQ(entries, 3);
}

}  // namespace
