/*
 * Builds pack archives from source files in a temporary folder and reads them back, partly through
 * the builder and partly through the run-time reader, so that the two are checked against each
 * other. CreatePack gives a slot, elements go into it by name or as ready bytes, and ClosePack
 * comes before the archive is opened elsewhere. An element is known by the hash of its name. Names
 * and checksums come from a text list beside the archive, so they are missing when that list is.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/base/Log.h"
#include "src/storage/pack/XPackFile.h"
#include "src/storage/packbuild/CCPackFileManager.h"
#include "tests/storage/StorageTestUtil.h"

using storage_test::Bytes;
using test_support::TempFolder;

namespace {

// A builder with its element root in a temporary folder, and a reader to check what it wrote.
class CCPackFileManagerTest : public ::testing::Test {
protected:
    // Names passed to the builder are taken relative to this folder. The reader's Initialize is
    // paired with Terminate in TearDown.
    void SetUp() override {
        manager_.SetElemFileRootPath(dir_.path().c_str());
        XPackFile::Initialize();
    }
    void TearDown() override { XPackFile::Terminate(); }

    void Source(const std::string& relative, const Bytes& data) { test_support::writeFile(dir_ / relative, data); }

    // Every named element as the run-time reader decodes it; empty when missing.
    Bytes ReadBack(const std::string& archive, const std::string& name) {
        XPackFile pack;
        if (!pack.Open(archive.c_str(), 0)) return Bytes();
        XPackFile::XPackElemFileRef ref;
        if (!pack.FindElemFile(CC_GetFileNameHash(name.c_str()), ref)) return Bytes();
        // The caller owns the decoded buffer and releases it with free. A null buffer gives a
        // length of 0, so a failed decode looks the same as a missing element; compare against
        // data that is not empty.
        unsigned char* data = static_cast<unsigned char*>(pack.GetElemFileBuffer(ref));
        Bytes out(data, data + (data ? ref.nSize : 0));
        std::free(data);
        return out;
    }

    // Declared before the builder and so destroyed after it: a test may end with a slot still
    // open, and the folder must outlast the builder.
    TempFolder dir_;
    CCPackFileManager manager_;
};

}  // namespace

TEST_F(CCPackFileManagerTest, AddsFilesCompressedOnlyWhenSmallerAndReadsThemBack) {
    // Repetitive text shrinks and noise does not, so one source takes each storage path.
    const Bytes text = storage_test::TextLike(30000, 1);
    const Bytes noise = storage_test::Noise(2000, 2);
    Source("assets/res/text.txt", text);
    Source("assets/res/noise.bin", noise);
    Source("assets/res/empty.txt", Bytes());
    const std::string archive = dir_ / "out.pak";
    const int slot = manager_.CreatePack(archive.c_str(), 0, 0);
    ASSERT_EQ(slot, 0);
    // Added in reverse id order: the index is sorted once, at the first lookup or at close.
    EXPECT_TRUE(manager_.AddElemToPak(slot, "assets/res/text.txt"));
    EXPECT_TRUE(manager_.AddElemToPak(slot, "assets/res/noise.bin"));
    EXPECT_TRUE(manager_.AddElemToPak(slot, "assets/res/empty.txt"));  // skipped, still success
    EXPECT_FALSE(manager_.AddElemToPak(slot, "assets/res/missing.txt"));
    // The empty file reported success but added no element, and the missing one failed, so two
    // remain.
    EXPECT_EQ(manager_.GetElemCountInPak(slot), 2);

    ELEM_FILE_INFO info;
    ASSERT_TRUE(manager_.GetElemInfo("assets/res/text.txt", info));
    EXPECT_EQ(info.uCompressFlag, XPackFormat::kMethodLzma);
    EXPECT_LT(info.uStoreSize, text.size());
    EXPECT_STREQ(info.szFileName, "/assets/res/text.txt");
    // The lookup goes by the name's hash, so case and backslashes do not matter.
    ASSERT_TRUE(manager_.GetElemInfo("ASSETS\\RES\\NOISE.BIN", info));
    EXPECT_EQ(info.uCompressFlag, 0u);
    EXPECT_EQ(info.uStoreSize, noise.size());
    EXPECT_FALSE(manager_.GetElemInfo("assets/res/empty.txt", info));
    // A failed lookup marks the info with pack index -1.
    EXPECT_EQ(info.nPakIndex, -1);
    ASSERT_TRUE(manager_.ClosePack(slot));

    EXPECT_EQ(ReadBack(archive, "assets/res/text.txt"), text);
    EXPECT_EQ(ReadBack(archive, "assets/res/noise.bin"), noise);
    const Bytes raw = test_support::readFileBytes(archive);
    XPackFileHeader header;
    header.Decode(raw.data());
    EXPECT_EQ(header.uCount, 2u);
    // The data begins directly after the 32-byte header.
    EXPECT_EQ(header.uDataOffset, 32u);
    EXPECT_NE(header.uPakTime, 0u);
    // Index entries are 16 bytes apart and start with their id, so this compares the first two
    // ids, which must rise.
    EXPECT_LT(XPackFormat::ReadLE32(&raw[header.uIndexTableOffset]),
              XPackFormat::ReadLE32(&raw[header.uIndexTableOffset + 16]));
}

TEST_F(CCPackFileManagerTest, SameIdInAnyOpenSlotIsRefused) {
    // The two names differ only in case and so share one id, even on a disk that keeps them as
    // separate files.
    Source("a/Item.png", storage_test::Noise(100, 1));
    Source("A/item.PNG", storage_test::Noise(100, 2));
    const int first = manager_.CreatePack((dir_ / "1.pak").c_str(), 0, 0);
    const int second = manager_.CreatePack((dir_ / "2.pak").c_str(), 0, 0);
    ASSERT_EQ(second, 1);
    EXPECT_TRUE(manager_.AddElemToPak(first, "a/Item.png"));
    engine::LogRecorder log;
    EXPECT_FALSE(manager_.AddElemToPak(second, "A/item.PNG"));
    EXPECT_TRUE(log.contains("Error: /A/item.PNG has the same id"));
    EXPECT_EQ(manager_.GetElemCountInPak(second), 0);
    // A slot that was never created counts no elements.
    EXPECT_EQ(manager_.GetElemCountInPak(30), 0);
}

TEST_F(CCPackFileManagerTest, ReplacingStoredBytesReusesSpaceThatFits) {
    Source("e/one.bin", storage_test::Noise(1000, 1));
    const std::string archive = dir_ / "r.pak";
    const int slot = manager_.CreatePack(archive.c_str(), 0, 0);
    ASSERT_TRUE(manager_.AddElemToPak(slot, "e/one.bin"));
    ELEM_FILE_INFO info;
    ASSERT_TRUE(manager_.GetElemInfo("e/one.bin", info));
    unsigned int pos = 0;
    // Remembers where the entry stands in the index, so the same entry can be read again after
    // each replacement.
    ASSERT_TRUE(manager_.FindElem(info.uId, slot, pos));
    XPackIndexInfo before;
    ASSERT_TRUE(manager_.GetIndexEntry(slot, pos, before));

    Bytes smaller = storage_test::Noise(800, 3);
    // The looked-up info keeps its id and slot, which makes the next add a replacement. Both sizes
    // are equal because the bytes are stored uncompressed.
    info.uSize = info.uStoreSize = 800;
    EXPECT_TRUE(manager_.AddElemToPak(info, smaller.data()));
    XPackIndexInfo after;
    manager_.GetIndexEntry(slot, pos, after);
    // 800 bytes fit in the 1000 already taken, so the element stays where it was.
    EXPECT_EQ(after.uOffset, before.uOffset);

    Bytes bigger = storage_test::Noise(3000, 4);
    info.uSize = info.uStoreSize = 3000;
    EXPECT_TRUE(manager_.AddElemToPak(info, bigger.data()));
    manager_.GetIndexEntry(slot, pos, after);
    // 3000 bytes do not fit, so the element moves to the end of the data. That end is still 1000
    // past the old offset, since the smaller replacement did not pull it back.
    EXPECT_EQ(after.uOffset, before.uOffset + 1000);
    EXPECT_EQ(manager_.GetElemCountInPak(slot), 1);

    EXPECT_FALSE(manager_.AddElemToPak(info, nullptr));
    ELEM_FILE_INFO zeroId = info;
    // An id of 0 is refused even with good data.
    zeroId.uId = 0;
    EXPECT_FALSE(manager_.AddElemToPak(zeroId, bigger.data()));
    ASSERT_TRUE(manager_.ClosePack(slot));
    EXPECT_EQ(ReadBack(archive, "e/one.bin"), bigger);
}

TEST_F(CCPackFileManagerTest, ReopenedArchiveKeepsItsElementsAndPartnerList) {
    const Bytes a = storage_test::TextLike(5000, 1);
    const Bytes b = storage_test::TextLike(6000, 2);
    Source("p/a.txt", a);
    Source("p/b.txt", b);
    const std::string archive = dir_ / "x.pak";
    int slot = manager_.CreatePack(archive.c_str(), 0, 0);
    ASSERT_TRUE(manager_.AddElemToPak(slot, "p/a.txt"));
    ASSERT_TRUE(manager_.ClosePack(slot));

    engine::LogRecorder log;
    // A second argument of 1 opens an existing archive; the 0 used above starts a new one.
    slot = manager_.CreatePack(archive.c_str(), 1, 0);
    EXPECT_TRUE(log.lines().empty());  // the partner list matches
    ASSERT_GE(slot, 0);
    ELEM_FILE_INFO info;
    ASSERT_TRUE(manager_.GetElemInfo("p/a.txt", info));
    EXPECT_STREQ(info.szFileName, "/p/a.txt");
    // The checksum comes back from the partner list; without that list it is 0 further down.
    EXPECT_NE(info.uCRC, 0u);
    ASSERT_TRUE(manager_.AddElemToPak(slot, "p/b.txt"));
    ASSERT_TRUE(manager_.ClosePack(slot));
    EXPECT_EQ(ReadBack(archive, "p/a.txt"), a);
    EXPECT_EQ(ReadBack(archive, "p/b.txt"), b);

    // Without its partner list the archive still opens, with a message, and lacks names.
    std::remove((archive + ".txt").c_str());
    log.clear();
    slot = manager_.CreatePack(archive.c_str(), 1, 0);
    EXPECT_TRUE(log.contains("ERROR : elem list is not match to the pak file"));
    ASSERT_GE(slot, 0);
    // The lookup still works without the list, because the id is computed from the name asked for.
    ASSERT_TRUE(manager_.GetElemInfo("p/b.txt", info));
    EXPECT_STREQ(info.szFileName, "p/b.txt");  // the name asked for
    EXPECT_EQ(info.uCRC, 0u);
    unsigned int size = 0;
    // The size comes back through the last argument, and the caller frees the buffer.
    void* decoded = manager_.AllocBufferAndReadElemFile(slot, static_cast<unsigned int>(info.nElemIndex), size);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(Bytes(static_cast<unsigned char*>(decoded), static_cast<unsigned char*>(decoded) + size), b);
    std::free(decoded);
    EXPECT_TRUE(manager_.UnpackElem(slot, "p/a.txt", (dir_ / "a.out").c_str()));
    EXPECT_EQ(test_support::readFileBytes(dir_ / "a.out"), a);
    EXPECT_FALSE(manager_.UnpackElem(slot, "p/none.txt", (dir_ / "none.out").c_str()));
}

TEST_F(CCPackFileManagerTest, RefusesExistingArchivesItCannotHoldAndSaysWhy) {
    // One header object serves all three images. Each Encode writes out the fields as they stand,
    // so the order of assignments and calls matters.
    XPackFileHeader header;
    header.uIndexTableOffset = 32;
    header.uDataOffset = 32;
    // An index of 200001 entries that does fit in the file.
    Bytes big(32 + 200001 * 16, 0);
    header.uCount = 200001;
    header.Encode(big.data());
    // An index that runs past the end of the file, and one that starts inside the header.
    Bytes shortIndex(32 + 16, 0);
    // Ten entries need 160 bytes, but only 16 follow the header.
    header.uCount = 10;
    header.Encode(shortIndex.data());
    Bytes insideHeader(32 + 16, 0);
    // One entry at offset 16 would end at 32, inside the 48-byte file, so only its start is wrong.
    header.uCount = 1;
    header.uIndexTableOffset = 16;
    header.Encode(insideHeader.data());
    struct Case {
        const char* name;
        Bytes bytes;  // empty: no file
        const char* reason;
    };
    const Case cases[] = {
        {"missing.pak", {}, "it does not exist or cannot be opened"},
        {"tiny.pak", Bytes(10, 0), "it is shorter than a pack header"},
        {"text.pak", Bytes(100, 'x'), "it does not begin with the pack signature"},
        {"big.pak", big, "its header counts more elements than an archive may hold"},
        {"short.pak", shortIndex, "its index table lies outside the file"},
        {"inside.pak", insideHeader, "its index table lies outside the file"},
    };
    for (const Case& c : cases) {
        if (!c.bytes.empty()) test_support::writeFile(dir_ / c.name, c.bytes);
        engine::LogRecorder log;
        EXPECT_EQ(manager_.CreatePack((dir_ / c.name).c_str(), 1, 0), -1) << c.name;
        EXPECT_TRUE(log.contains("Error: [" + (dir_ / c.name) + "] is refused as a pack archive: " + c.reason))
            << c.name;
    }
    // Slots are all still free.
    for (int i = 0; i < CCPackFileManager::kMaxPackCount; ++i) {
        // A new archive takes the lowest free slot, so a slot kept by a refused open would shift
        // these numbers.
        EXPECT_EQ(manager_.CreatePack((dir_ / ("n" + std::to_string(i))).c_str(), 0, 0), i);
    }
    EXPECT_EQ(manager_.CreatePack((dir_ / "one-too-many").c_str(), 0, 0), -1);
}

TEST_F(CCPackFileManagerTest, FolderWalkAndScanWithPrefix) {
    Source("assets/ui/a.png", storage_test::Noise(50, 1));
    Source("assets/ui/deep/b.png", storage_test::Noise(60, 2));
    Source("assets/ui/skip.scc", storage_test::Noise(70, 3));
    Source("assets/ui/README", storage_test::Noise(80, 4));
    Source("assets/data/c.csv", storage_test::TextLike(90, 5));
    const int slot = manager_.CreatePack((dir_ / "f.pak").c_str(), 0, 0);
    engine::LogRecorder log;
    // The callback alone decides here: README is turned away with 0, while skip.scc goes in
    // despite its name. That leaves four of the five files.
    ASSERT_TRUE(manager_.AddFolderToPak(slot, "assets",
                                        [](const char* name) { return std::string(name) != "README" ? 1 : 0; }));
    EXPECT_TRUE(log.contains("Packed 4 files"));
    EXPECT_EQ(manager_.GetElemCountInPak(slot), 4);
    int count = 0;
    // With no callback the scan just counts. The prefix begins with a slash because stored names
    // do, and it takes in subfolders: a.png, deep/b.png and skip.scc match.
    EXPECT_TRUE(manager_.ScanAllPack(nullptr, nullptr, count, "/assets/ui/"));
    EXPECT_EQ(count, 3);
    EXPECT_TRUE(manager_.ScanAllPack(nullptr, nullptr, count, nullptr));
    EXPECT_EQ(count, 4);
    // A callback answering 0 ends the scan.
    int seen = 0;
    // The callback answers 1 for the first element and 0 for the second. A scan ended this way
    // returns false.
    EXPECT_FALSE(manager_.ScanAllPack([](ELEM_FILE_INFO&, void* ctx) { return ++*static_cast<int*>(ctx) < 2 ? 1 : 0; },
                                      &seen, count, nullptr));
    EXPECT_EQ(seen, 2);
    // The call passes no length, so the array must have room for the archive's path plus the added
    // extension.
    char partner[1100];
    EXPECT_TRUE(manager_.GetPackPartnerFileName(slot, partner));
    EXPECT_EQ(std::string(partner), (dir_ / "f.pak") + ".txt");
    EXPECT_FALSE(manager_.GetPackPartnerFileName(5, partner));
    // A folder that does not exist is a failure, not an empty success.
    EXPECT_FALSE(manager_.AddFolderToPak(slot, "no-such-folder", [](const char*) { return 1; }));
}
