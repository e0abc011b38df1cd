/*
 * Has a Python script fill a temporary folder with a pack and its source files, opens the pack
 * through XPackFile and compares four elements byte for byte with their sources.
 */
#include <gtest/gtest.h>

#include <string>

#include "src/storage/base/CCHash.h"
#include "src/storage/pack/XPackFile.h"
#include "tests/storage/StorageTestUtil.h"
#include "tests/support/ChildProcess.h"

using storage_test::Bytes;

// The reader decodes element streams that other LZMA encoders wrote (with an end marker).
TEST(ForeignLzmaTest, ReaderDecodesStreamsFromPythonAndXz) {
    test_support::TempFolder dir;
    const std::string script = BRAMBLE_SOURCE_DIR "/tests/integration/storage_interop/make_foreign_pack.py";
    ASSERT_EQ(test_support::runProgram({BRAMBLE_PYTHON, script, dir.path()}).status, 0) << script << " " << dir.path();
    XPackFile::Initialize();
    XPackFile pack;
    ASSERT_TRUE(pack.Open((dir / "foreign.pak").c_str(), 0));
    EXPECT_EQ(pack.GetElemCount(), 4u);
    for (const char* name : {"py/text.txt", "py/binary.bin", "xz/text.txt", "plain/raw.bin"}) {
        std::string flat = name;
        // Sources lie flat in the folder: "py/text.txt" is compared with "src/py_text.txt", while
        // the pack is searched by the hash of the name with its slash.
        for (char& c : flat) {
            if (c == '/') c = '_';
        }
        const Bytes expected = test_support::readFileBytes(dir / ("src/" + flat));
        // Two empty buffers would compare equal and prove nothing.
        ASSERT_FALSE(expected.empty()) << name;
        XPackFile::XPackElemFileRef ref;
        ASSERT_TRUE(pack.FindElemFile(CC_GetFileNameHash(name), ref)) << name;
        Bytes out(ref.nSize);
        EXPECT_EQ(pack.ElemFileRead(ref, out.data(), out.size()), expected.size()) << name;
        EXPECT_EQ(out, expected) << name;
    }
    XPackFile::Terminate();
}
