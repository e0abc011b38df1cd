/*
 * Checks the ini reader and writer on small texts in a temporary file, including a save followed
 * by a fresh open. Objects come from CCf_OpenIniFile and are given back with Release. The tests
 * also fix what each reader returns and leaves in its outputs when a key, an item or the whole
 * file is missing, which differs from one reader to another.
 */
#include <gtest/gtest.h>

#include <string>

#include "src/storage/files/CCFileSystem.h"
#include "src/storage/tables/CCIniFile.h"
#include "tests/storage/StorageTestUtil.h"

using test_support::TempFolder;

namespace {

class CCIniFileTest : public ::testing::Test {
protected:
    // Replaces a.ini with the text and opens it. The caller must release the result.
    CCIniFile* Open(const std::string& text) {
        test_support::writeFile(dir_ / "a.ini", text);
        return CCf_OpenIniFile((dir_ / "a.ini").c_str());
    }
    TempFolder dir_;
};

}  // namespace

TEST_F(CCIniFileTest, MissingFileGivesAnObjectThatFindsNothing) {
    CCIniFile* ini = CCf_OpenIniFile((dir_ / "missing.ini").c_str());
    ASSERT_NE(ini, nullptr);
    // With the file missing, the default arguments are not stored: each output keeps what it held
    // before the call.
    char out[8] = "keep";
    EXPECT_EQ(ini->GetString("s", "k", "default", out, sizeof(out)), 0);
    EXPECT_STREQ(out, "keep");
    int value = 5;
    EXPECT_EQ(ini->GetInteger("s", "k", 1, &value), 0);
    EXPECT_EQ(value, 5);
    float f = 2.5f;
    EXPECT_EQ(ini->GetFloat("s", "k", 1.0f, &f), 0);
    EXPECT_FLOAT_EQ(f, 2.5f);
    EXPECT_EQ(ini->IsSectionExist("s"), 0);
    ini->Release();
}

TEST_F(CCIniFileTest, StoreReadsSectionsKeysAndComments) {
    // The text mixes both line endings and has a key above the first section, both comment signs,
    // a line without an equals sign, and the key 0 in two sections.
    CCIniFile* ini = Open(
        "top = level\r\n"
        "; a comment\r\n"
        "[Package]\r\n"
        "  Path =  data/paks  \r\n"
        "# another = comment\r\n"
        "0=a.pak\n"
        "broken line\n"
        "[ Other ]\n"
        "0 = other.pak\n"
        "empty =\n");
    ASSERT_NE(ini, nullptr);
    char out[64];
    ASSERT_EQ(ini->GetString("Package", "Path", "", out, sizeof(out)), 1);
    EXPECT_STREQ(out, "data/paks");
    ASSERT_EQ(ini->GetString("Package", "0", "", out, sizeof(out)), 1);
    EXPECT_STREQ(out, "a.pak");
    // The header was written with spaces inside its brackets, and they are not part of the name.
    ASSERT_EQ(ini->GetString("Other", "0", "", out, sizeof(out)), 1);
    EXPECT_STREQ(out, "other.pak");
    ASSERT_EQ(ini->GetString("Other", "empty", "", out, sizeof(out)), 1);
    EXPECT_STREQ(out, "");
    // Keys above the first header belong to the section with the empty name. The size of 4
    // includes the terminator, so three characters fit, and a cut value still returns 1.
    ASSERT_EQ(ini->GetString("", "top", "", out, 4), 1);
    EXPECT_STREQ(out, "lev");  // cut to the buffer
    EXPECT_EQ(ini->GetString("Package", "another", "", out, sizeof(out)), 0);
    EXPECT_EQ(ini->GetString("Package", "broken line", "", out, sizeof(out)), 0);
    EXPECT_EQ(ini->IsSectionExist("Other"), 1);
    // Section names are matched with their case.
    EXPECT_EQ(ini->IsSectionExist("package"), 0);
    ini->Release();
}

TEST_F(CCIniFileTest, TypedReads) {
    CCIniFile* ini = Open("[n]\nlist = 1, 2 ,x,4\npair = 3,-4\nfpair = 1.5,2.25\nf = -0.75\nfl = 1.5,,3\ni = -12\n");
    int values[5];
    // Reading stops at x, which is still counted: the result is 3 with only 1 and 2 parsed. The
    // remaining slots get the default 9, and the 4 is not reached.
    EXPECT_EQ(ini->GetIntegers("n", "list", 9, values, 5), 3);
    EXPECT_EQ(std::vector<int>(values, values + 5), (std::vector<int>{1, 2, 9, 9, 9}));
    // The third slot lies beyond the count passed in and must keep its 7.
    int two[3] = {0, 0, 7};
    EXPECT_EQ(ini->GetIntegers("n", "list", 9, two, 2), 2);
    EXPECT_EQ(std::vector<int>(two, two + 3), (std::vector<int>{1, 2, 7}));
    EXPECT_EQ(ini->GetIntegers("n", "missing", 4, values, 2), 0);
    // A missing key returns 0 but still fills the slots with the default.
    EXPECT_EQ(values[0], 4);
    float floats[3];
    EXPECT_EQ(ini->GetFloats("n", "fl", 8.0f, floats, 3), 3);
    EXPECT_FLOAT_EQ(floats[0], 1.5f);
    // The empty item between the two commas reads as 0, not as the default 8, and reading goes on
    // to the 3.
    EXPECT_FLOAT_EQ(floats[1], 0.0f);
    EXPECT_FLOAT_EQ(floats[2], 3.0f);
    int a = 0;
    int b = 0;
    // The result is 0 even though both values are stored, so it does not tell whether the key was
    // found.
    EXPECT_EQ(ini->GetInteger2("n", "pair", &a, &b), 0);
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, -4);
    float fa = 0;
    float fb = 0;
    ini->GetFloat2("n", "fpair", &fa, &fb);
    EXPECT_FLOAT_EQ(fa, 1.5f);
    EXPECT_FLOAT_EQ(fb, 2.25f);
    float f = 0;
    ini->GetFloat("n", "f", 1.0f, &f);
    EXPECT_FLOAT_EQ(f, -0.75f);
    int i = 0;
    EXPECT_EQ(ini->GetInteger("n", "i", 0, &i), 1);
    EXPECT_EQ(i, -12);
    ini->Release();
}

TEST_F(CCIniFileTest, WritesSaveAndLoadBack) {
    CCIniFile* ini = Open("[keep]\nold = 1\n");
    int list[3] = {4, -5, 6};
    float floats[2] = {0.5f, -2.0f};
    EXPECT_EQ(ini->WriteString("s", "text", "hello world"), 1);
    EXPECT_EQ(ini->WriteInteger("s", "int", -3), 1);
    EXPECT_EQ(ini->WriteInteger2("s", "pair", 1, 2), 1);
    EXPECT_EQ(ini->WriteIntegers("s", "list", list, 3), 1);
    EXPECT_EQ(ini->WriteFloat("s", "float", 1.25f), 1);
    EXPECT_EQ(ini->WriteFloat2("s", "fpair", 0.5f, 0.25f), 1);
    EXPECT_EQ(ini->WriteFloats("s", "floats", floats, 2), 1);
    EXPECT_EQ(ini->WriteIntegers("s", "none", list, 0), 0);
    // With no name given, the object is saved to the file it was opened from.
    EXPECT_EQ(ini->Save(nullptr), 1);
    ini->Release();

    CCIniFile* back = CCf_OpenIniFile((dir_ / "a.ini").c_str());
    char text[32];
    ASSERT_EQ(back->GetString("s", "text", "", text, sizeof(text)), 1);
    EXPECT_STREQ(text, "hello world");
    // A key loaded before the writes must survive the save.
    ASSERT_EQ(back->GetString("keep", "old", "", text, sizeof(text)), 1);
    int values[3];
    EXPECT_EQ(back->GetIntegers("s", "list", 0, values, 3), 3);
    EXPECT_EQ(values[1], -5);
    int a = 0, b = 0;
    back->GetInteger2("s", "pair", &a, &b);
    EXPECT_EQ(b, 2);
    float fv[2];
    EXPECT_EQ(back->GetFloats("s", "floats", 0.0f, fv, 2), 2);
    EXPECT_FLOAT_EQ(fv[1], -2.0f);
    float f = 0;
    back->GetFloat("s", "float", 0.0f, &f);
    EXPECT_FLOAT_EQ(f, 1.25f);
    back->Clear();
    EXPECT_EQ(back->IsSectionExist("s"), 0);
    // Save does not create missing folders; it returns 0.
    EXPECT_EQ(back->Save((dir_ / "no/such/dir.ini").c_str()), 0);
    back->Release();
}
