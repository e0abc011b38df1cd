/*
 * Pins the name and string hashes to fixed values, because pack elements are looked up by the hash
 * of their name.
 */
#include <gtest/gtest.h>

#include <string>

#include "src/storage/base/CCHash.h"

TEST(CCHashTest, FileNameHashIgnoresCaseSeparatorsAndLeadingDot) {
    // All five reduce to res/a.png: case is folded, backslashes count as slashes, and repeated
    // slashes become one.
    for (const char* name : {"res/a.png", "./Res/A.png", "RES\\A.PNG", "/res//a.png", ".\\res\\\\\\a.png"}) {
        EXPECT_EQ(CC_GetFileNameHash(name), 0x16F0138Cu) << name;
    }
    EXPECT_NE(CC_GetFileNameHash("res/b.png"), 0x16F0138Cu);
    // Only one leading "./" is dropped.
    EXPECT_NE(CC_GetFileNameHash("././res/a.png"), 0x16F0138Cu);
}

TEST(CCHashTest, StringHashes) {
    EXPECT_EQ(CC_StringHash("abc"), 0xEDCD2E32u);
    EXPECT_EQ(CC_StringHash("ABC"), 0xEDCFCAF2u);
    EXPECT_EQ(CC_StringLowerHash("ABC"), 0xEDCD2E32u);
    // Null is accepted and hashes like the empty string, to a value that is not zero.
    for (const char* empty : {"", static_cast<const char*>(nullptr)}) {
        EXPECT_EQ(CC_StringHash(empty), 0x12345678u);
        EXPECT_EQ(CC_StringLowerHash(empty), 0x12345678u);
        EXPECT_EQ(CC_GetFileNameHash(empty), 0x12345678u);
    }
}

TEST(CCHashTest, FileNameHashReadsAtMost1023Bytes) {
    const std::string base(1023, 'a');
    // The names differ only after byte 1023, so their hashes agree.
    EXPECT_EQ(CC_GetFileNameHash(base.c_str()), CC_GetFileNameHash((base + "tail").c_str()));
    EXPECT_NE(CC_GetFileNameHash(base.substr(1).c_str()), CC_GetFileNameHash(base.c_str()));
}
