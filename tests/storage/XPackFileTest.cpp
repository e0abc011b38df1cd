/*
 * Builds small archives with RawPack, damages or rewrites them on disk, and checks what XPackFile
 * then opens and reads. FindElemFile turns a name hash into a ref, which is then used either by
 * ElemFileRead, which copies bytes and moves the ref's offset, or by GetElemFileBuffer, which
 * gives the caller a buffer to free. Both work through a cache of decoded elements, and several
 * tests tell a cached copy from a fresh read by changing the file underneath. The reader must be
 * initialized before an archive can be opened.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>

#include "src/storage/base/CCHash.h"
#include "src/storage/pack/XPackFile.h"
#include "tests/storage/StorageTestUtil.h"

using storage_test::Bytes;
using storage_test::RawElem;
using test_support::TempFolder;

namespace {

// Brackets each test with Initialize and Terminate. The XPackFile objects are locals of the test
// bodies, so they are destroyed before TearDown runs. One test calls Terminate itself, so a second
// call in a row has to be harmless.
class XPackFileTest : public ::testing::Test {
protected:
    void SetUp() override { XPackFile::Initialize(); }
    void TearDown() override { XPackFile::Terminate(); }

    // The whole element as the cache hands it out, or empty when it cannot be read.
    static Bytes Take(XPackFile& pack, const std::string& name) {
        XPackFile::XPackElemFileRef ref;
        if (!pack.FindElemFile(CC_GetFileNameHash(name.c_str()), ref)) return Bytes();
        // The buffer leaves the cache and belongs to the caller, who releases it with free.
        // Calling Take twice therefore decodes the element twice, while ReadAll leaves it cached.
        unsigned char* data = static_cast<unsigned char*>(pack.GetElemFileBuffer(ref));
        if (!data) return Bytes();
        Bytes out(data, data + ref.nSize);
        std::free(data);
        return out;
    }

    static Bytes ReadAll(XPackFile& pack, const std::string& name) {
        XPackFile::XPackElemFileRef ref;
        if (!pack.FindElemFile(CC_GetFileNameHash(name.c_str()), ref)) return Bytes();
        Bytes out(ref.nSize);
        // A fresh ref starts at the beginning of the element. A short read counts as a failure, so
        // a partly read element cannot pass for a whole one.
        if (pack.ElemFileRead(ref, out.data(), out.size()) != out.size()) return Bytes();
        return out;
    }

    TempFolder dir_;
};

// Overwrites one little-endian field. In the header the element count is at 4, the index offset at
// 8 and the data offset at 12.
void SetLE32(Bytes& bytes, size_t offset, uint32_t value) {
    XPackFormat::WriteLE32(&bytes[offset], value);
}

}  // namespace

TEST_F(XPackFileTest, RefusesDamagedHeaders) {
    // This archive has 58 bytes: a 32-byte header, 10 bytes of data and one 16-byte index entry at
    // offset 42. Each case below starts from a copy and breaks one thing.
    const Bytes good = storage_test::RawPack({storage_test::Plain("a.txt", storage_test::ToBytes("0123456789"))});
    struct Case {
        const char* what;
        Bytes bytes;
    };
    std::vector<Case> cases;
    // The header itself is intact, but it points to an index at 42 in a file that now ends at 32.
    cases.push_back({"32 bytes only", Bytes(good.begin(), good.begin() + 32)});
    Bytes b = good;
    b[0] = 'X';
    cases.push_back({"signature", b});
    b = good;
    SetLE32(b, 4, 0);
    cases.push_back({"count 0", b});
    b = good;
    SetLE32(b, 8, 31);
    cases.push_back({"index offset below 32", b});
    b = good;
    SetLE32(b, 8, static_cast<uint32_t>(good.size()));
    cases.push_back({"index offset at the end", b});
    b = good;
    SetLE32(b, 12, 4);
    cases.push_back({"data offset below 32", b});
    b = good;
    // Two entries need 32 bytes from offset 42, which would end at 74 in a file of 58.
    SetLE32(b, 4, 2);
    cases.push_back({"index runs past the end", b});
    b = good;
    // 0x40000000 entries of 16 bytes make 2^34 bytes. In 32 bits that product wraps to 0 and would
    // look like an index that fits, so the size has to be computed in a wider type.
    SetLE32(b, 4, 0x40000000);
    cases.push_back({"index of gigabytes", b});
    for (const Case& c : cases) {
        test_support::writeFile(dir_ / "bad.pak", c.bytes);
        XPackFile pack;
        EXPECT_FALSE(pack.Open((dir_ / "bad.pak").c_str(), 0)) << c.what;
        // A refused Open must leave the object as if nothing had been opened, with no elements and
        // the pack index at -1.
        EXPECT_EQ(pack.GetElemCount(), 0u);
        EXPECT_EQ(pack.GetPackIndex(), -1);
    }
    test_support::writeFile(dir_ / "good.pak", good);
    XPackFile pack;
    EXPECT_TRUE(pack.Open((dir_ / "good.pak").c_str(), 3));
    EXPECT_EQ(pack.GetPackIndex(), 3);
    // Opening an open archive closes it first, under the same lock.
    EXPECT_TRUE(pack.Open((dir_ / "good.pak").c_str(), 4));
    EXPECT_EQ(pack.GetPackIndex(), 4);
    EXPECT_EQ(pack.GetElemCount(), 1u);
}

TEST_F(XPackFileTest, DamagedElementsFailAloneAndNeverAllocateFromLies) {
    const Bytes text = storage_test::TextLike(5000, 1);
    RawElem wrongPlainSize = storage_test::Plain("wrong.txt", text);
    // The element is stored without compression, so its 5000 stored bytes contradict a plain size
    // of 4000.
    wrongPlainSize.size = 4000;
    RawElem lyingLzmaSize = storage_test::Lzma("huge.txt", text);
    lyingLzmaSize.size = 0xFFFFFFF0u;  // a multi-gigabyte claim from a few hundred bytes
    RawElem unknownMethod = storage_test::Plain("method.txt", text);
    // RawPack combines these bits with the stored size in one field. The size, 5000, stays far
    // below them, so only the method is changed.
    unknownMethod.flags = 0x30000000;
    RawElem flagBit27 = storage_test::Plain("bit27.txt", text);
    flagBit27.flags = 0x08000000;  // ignored by the reader
    RawElem corrupt = storage_test::Lzma("corrupt.txt", text);
    // The index entry is consistent with the halved data, so the damage shows only when the
    // decoder runs out of input.
    corrupt.stored.resize(corrupt.stored.size() / 2);
    Bytes archive = storage_test::RawPack(
        {wrongPlainSize, lyingLzmaSize, unknownMethod, flagBit27, corrupt, storage_test::Lzma("fine.txt", text)});
    test_support::writeFile(dir_ / "a.pak", archive);
    XPackFile pack;
    ASSERT_TRUE(pack.Open((dir_ / "a.pak").c_str(), 0));
    for (const char* bad : {"wrong.txt", "huge.txt", "method.txt", "corrupt.txt"})
        EXPECT_TRUE(Take(pack, bad).empty()) << bad;
    // Read after the four failures, to show that they leave the reader usable for the sound
    // elements.
    EXPECT_EQ(Take(pack, "fine.txt"), text);
    EXPECT_EQ(ReadAll(pack, "bit27.txt"), text);
}

TEST_F(XPackFileTest, ElementOutsideTheFileIsUnreadable) {
    const Bytes text = storage_test::ToBytes("inside");
    Bytes archive = storage_test::RawPack({storage_test::Plain("x.txt", text)});
    // Point the one entry's offset past the end of the file.
    SetLE32(archive, XPackFormat::ReadLE32(&archive[8]) + 4, 0xFFFFFFF0u);
    test_support::writeFile(dir_ / "a.pak", archive);
    XPackFile pack;
    // The header and the index table are still valid, so the archive opens. The bad offset belongs
    // to one entry and makes only the read of that element fail.
    ASSERT_TRUE(pack.Open((dir_ / "a.pak").c_str(), 0));
    EXPECT_TRUE(Take(pack, "x.txt").empty());
}

TEST_F(XPackFileTest, ReadsAtTheEndOfAnElement) {
    const Bytes data = storage_test::Noise(100, 2);
    test_support::writeFile(dir_ / "a.pak", storage_test::RawPack({storage_test::Plain("e.bin", data)}));
    XPackFile pack;
    ASSERT_TRUE(pack.Open((dir_ / "a.pak").c_str(), 0));
    XPackFile::XPackElemFileRef ref;
    ASSERT_TRUE(pack.FindElemFile(CC_GetFileNameHash("e.bin"), ref));
    // No element has id 0. The failed lookup must leave the ref as it was, since the reads below
    // go on using it.
    EXPECT_FALSE(pack.FindElemFile(0u, ref));
    unsigned char out[10];
    // Five of the 100 bytes are left, so a request for 10 returns 5 and moves the offset to 100.
    // The next read returns 0 and the offset stays there.
    ref.nOffset = 95;
    EXPECT_EQ(pack.ElemFileRead(ref, out, 10), 5u);
    EXPECT_EQ(pack.ElemFileRead(ref, out, 10), 0u);
    EXPECT_EQ(ref.nOffset, 100);
    // A negative offset is treated as the start of the element, so the first byte read is data[0].
    ref.nOffset = -3;
    EXPECT_EQ(pack.ElemFileRead(ref, out, 2), 2u);
    EXPECT_EQ(out[0], data[0]);
    EXPECT_EQ(pack.ElemFileRead(ref, nullptr, 2), 0u);
}

// The cache is observed by changing the archive on disk: a cached element still reads its old
// bytes, an evicted or handed-over one is decoded afresh and reads the new ones. Elements of
// whole stdio blocks are read past the stream's buffer, so the reader sees the change.
constexpr size_t kBlock = 8192;
TEST_F(XPackFileTest, CacheEvictsTheLeastRecentlyUsedElement) {
    std::vector<RawElem> elems;
    // Eleven elements are one more than the cache keeps, so loading the last one has to push one
    // out.
    for (int i = 0; i < 11; ++i)
        elems.push_back(
            storage_test::Plain("e" + std::to_string(i), Bytes(kBlock, static_cast<unsigned char>('a' + i))));
    const Bytes archive = storage_test::RawPack(elems);
    const std::string path = dir_ / "a.pak";
    test_support::writeFile(path, archive);
    XPackFile pack;
    ASSERT_TRUE(pack.Open(path.c_str(), 0));
    for (int i = 0; i < 10; ++i) ASSERT_EQ(ReadAll(pack, "e" + std::to_string(i))[0], 'a' + i);
    // e0 is used again, so e1 is now the least recently used of the ten.
    ASSERT_EQ(ReadAll(pack, "e0")[0], 'a');
    ASSERT_EQ(ReadAll(pack, "e10")[0], 'a' + 10);
    // Overwrite every element's bytes with 'Z'.
    for (int i = 32; i < static_cast<int>(XPackFormat::ReadLE32(&archive[8])); i += kBlock)
        storage_test::PatchFile(path, i, Bytes(kBlock, 'Z'));
    // The order of these reads matters. After e0 the least recently used element is e2, so reading
    // e1 before e2 would evict e2 and make it return 'Z' as well.
    EXPECT_EQ(ReadAll(pack, "e0")[0], 'a');
    EXPECT_EQ(ReadAll(pack, "e2")[0], 'a' + 2);
    EXPECT_EQ(ReadAll(pack, "e1")[0], 'Z');  // evicted, decoded again
}

TEST_F(XPackFileTest, TakingTheBufferRemovesTheElementFromTheCache) {
    const std::string path = dir_ / "a.pak";
    test_support::writeFile(path, storage_test::RawPack({storage_test::Plain("e", Bytes(kBlock, 'a'))}));
    XPackFile pack;
    ASSERT_TRUE(pack.Open(path.c_str(), 0));
    XPackFile::XPackElemFileRef ref;
    ASSERT_TRUE(pack.FindElemFile(CC_GetFileNameHash("e"), ref));
    unsigned char* first = static_cast<unsigned char*>(pack.GetElemFileBuffer(ref));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first[0], 'a');
    std::free(first);
    // The only element starts right behind the 32-byte header, so this replaces all of its stored
    // bytes and leaves the index alone.
    storage_test::PatchFile(path, 32, Bytes(kBlock, 'Z'));
    // The ref stays usable after its buffer was handed over. Getting 'Z' shows that the element
    // was read from disk again and that the cache kept no pointer to the freed memory.
    unsigned char* second = static_cast<unsigned char*>(pack.GetElemFileBuffer(ref));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second[0], 'Z');
    std::free(second);
}

TEST_F(XPackFileTest, ClosingAnArchiveKeepsTheOthersCached) {
    const std::string p0 = dir_ / "p0.pak";
    const std::string p1 = dir_ / "p1.pak";
    test_support::writeFile(p0, storage_test::RawPack({storage_test::Plain("zero", Bytes(kBlock, 'a'))}));
    test_support::writeFile(p1, storage_test::RawPack({storage_test::Plain("one", Bytes(kBlock, 'b'))}));
    XPackFile pack0;
    XPackFile pack1;
    ASSERT_TRUE(pack0.Open(p0.c_str(), 0));
    ASSERT_TRUE(pack1.Open(p1.c_str(), 1));
    ASSERT_EQ(ReadAll(pack0, "zero")[0], 'a');
    ASSERT_EQ(ReadAll(pack1, "one")[0], 'b');
    // Close may drop only the elements of pack0. The patch comes afterwards, so if the element of
    // pack1 had been dropped too, it would now read as 'Z'.
    pack0.Close();
    storage_test::PatchFile(p1, 32, Bytes(kBlock, 'Z'));
    EXPECT_EQ(ReadAll(pack1, "one")[0], 'b');
    EXPECT_TRUE(ReadAll(pack0, "zero").empty());
}

TEST_F(XPackFileTest, ThreadsReadElementsAtOnce) {
    std::vector<RawElem> elems;
    std::vector<Bytes> contents;
    // Sixteen elements are more than the ten the cache holds, so the threads keep evicting entries
    // while others are reading.
    for (int i = 0; i < 16; ++i) {
        contents.push_back(storage_test::TextLike(3000 + i * 10, i));
        elems.push_back(storage_test::Lzma("t" + std::to_string(i), contents.back()));
    }
    test_support::writeFile(dir_ / "a.pak", storage_test::RawPack(elems));
    XPackFile pack;
    ASSERT_TRUE(pack.Open((dir_ / "a.pak").c_str(), 0));
    // Each thread counts in its own slot and the slots are read after the joins, so no lock is
    // needed.
    std::vector<int> failures(4, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // t is captured by value because the loop changes it while the threads already run. The
        // rest is shared by reference and outlives the joins.
        threads.emplace_back([&, t] {
            for (int round = 0; round < 40; ++round) {
                // 5 and 16 have no common factor, so each thread visits all sixteen elements in 16
                // rounds. The t * 3 term starts the threads at elements 0, 3, 6 and 9.
                const int i = (round * 5 + t * 3) % 16;
                if (ReadAll(pack, "t" + std::to_string(i)) != contents[i]) ++failures[t];
            }
        });
    }
    for (auto& thread : threads) thread.join();
    for (int f : failures) EXPECT_EQ(f, 0);
}

TEST_F(XPackFileTest, UninitializedReaderOpensNothing) {
    test_support::writeFile(dir_ / "a.pak", storage_test::RawPack({storage_test::Plain("e", Bytes(4, 'a'))}));
    // Undoes the Initialize from SetUp, so the archive is refused although the file is valid.
    XPackFile::Terminate();
    XPackFile pack;
    EXPECT_FALSE(pack.Open((dir_ / "a.pak").c_str(), 0));
}

// Small elements are read through a window of the archive's bytes; sizes around a page, plain
// and compressed, side by side so that they straddle page ends, read in several orders.
TEST_F(XPackFileTest, SmallElementsSideBySideReadWholeInAnyOrder) {
    const size_t sizes[] = {1, 100, 700, 4000, 4095, 4096, 4097, 5000, 9000, 30};
    std::vector<RawElem> elems;
    std::vector<Bytes> contents;
    for (size_t i = 0; i < std::size(sizes); ++i) {
        contents.push_back(i % 3 == 0 ? storage_test::Noise(sizes[i], static_cast<unsigned>(i))
                                      : storage_test::TextLike(sizes[i], static_cast<unsigned>(i)));
        const std::string name = "s" + std::to_string(i);
        // Odd elements are compressed and even ones plain, while every third one is noise.
        // Elements 3 and 9 are therefore noise put through LZMA, where the stored form does not
        // get smaller.
        elems.push_back(i % 2 ? storage_test::Lzma(name, contents.back()) : storage_test::Plain(name, contents.back()));
    }
    test_support::writeFile(dir_ / "a.pak", storage_test::RawPack(elems));
    XPackFile pack;
    ASSERT_TRUE(pack.Open((dir_ / "a.pak").c_str(), 0));
    const std::vector<std::vector<size_t>> orders = {
        {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {9, 8, 7, 6, 5, 4, 3, 2, 1, 0}, {4, 0, 7, 2, 9, 1, 5, 3, 8, 6}};
    for (const auto& order : orders) {
        // Take removes the element from the cache, so each of the three orders reads the archive
        // again instead of finding copies left by the order before.
        for (size_t i : order) EXPECT_EQ(Take(pack, "s" + std::to_string(i)), contents[i]) << "element " << i;
    }
}

// An archive cut short after it was opened: elements whose stored bytes are still all there read
// as before, the others fail, also when the window's page read comes up short.
TEST_F(XPackFileTest, ElementsPastACutFailAlone) {
    std::vector<RawElem> elems;
    std::vector<Bytes> contents;
    for (int i = 0; i < 6; ++i) {
        contents.push_back(storage_test::TextLike(900, static_cast<unsigned>(i)));
        elems.push_back(i % 2 ? storage_test::Lzma("c" + std::to_string(i), contents.back())
                              : storage_test::Plain("c" + std::to_string(i), contents.back()));
    }
    const std::string path = dir_ / "a.pak";
    const Bytes archive = storage_test::RawPack(elems);
    test_support::writeFile(path, archive);
    XPackFile pack;
    ASSERT_TRUE(pack.Open(path.c_str(), 0));
    // Keep the header and the first three elements, and half of the fourth.
    size_t cut = 32;
    // The stored sizes are added up because the odd elements are compressed: the cut falls at 32 +
    // 900 + the size of c1 + 900 + half the size of c3. The index at the end of the file is lost
    // as well, so lookups must work from what Open has loaded.
    for (int i = 0; i < 3; ++i) cut += elems[i].stored.size();
    cut += elems[3].stored.size() / 2;
    test_support::writeFile(path, Bytes(archive.begin(), archive.begin() + static_cast<long>(cut)));
    // Going backwards puts the failing elements first, so the good reads that follow also show
    // that a failed read leaves nothing behind that spoils them.
    for (int i = 5; i >= 0; --i) {
        const Bytes expected = i < 3 ? contents[i] : Bytes();
        EXPECT_EQ(Take(pack, "c" + std::to_string(i)), expected) << "element " << i;
    }
}
