#include <array>

#include "tests/script/LuaPackFixture.h"
#include "tests/support/ChildProcess.h"

namespace {

// Stored bytes worked out by hand from "stored = text + (i mod 256) - K": they pin the direction of
// the rule and the wrap of the position at 256, which a round trip through the code cannot.
TEST(LuaPackCipherTest, StoredBytesFollowTheRuleByPosition) {
    struct Case {
        unsigned char text;
        size_t position;
        unsigned char key;
        unsigned char stored;
    };
    const std::array<Case, 6> cases{{
        {'A', 0, 90, 231},  // 65 - 90 wraps below zero
        {'A', 1, 90, 232},
        {'A', 255, 90, 230},  // 65 + 255 - 90 = 230
        {'A', 256, 90, 231},  // the position counts modulo 256
        {0xFF, 1, 167, 89},   // 255 + 1 - 167
        {'z', 300, 0, 166},   // 122 + 44
    }};
    for (const Case& c : cases) {
        std::vector<unsigned char> bytes(c.position + 1, 0);
        bytes[c.position] = c.text;
        LuaPackCipher::scramble(bytes.data(), bytes.size(), c.key);
        EXPECT_EQ(bytes[c.position], c.stored) << "text " << int(c.text) << " at " << c.position;
        LuaPackCipher::unscramble(bytes.data(), bytes.size(), c.key);
        EXPECT_EQ(bytes[c.position], c.text) << "text " << int(c.text) << " at " << c.position;
    }
}

using LuaPackForeignTest = LuaPackFixture;

// A pack and a loose script written by an independent writer load: packs made elsewhere keep working.
TEST_F(LuaPackForeignTest, PackWrittenByAnotherToolRuns) {
    // Long enough for positions past 256 in both the index and a slice, with bytes above 127.
    std::string longText = "long = '";
    while (longText.size() < 600) longText += "\xC3\xA9t\xC3\xA9 ";
    longText += "'\nlongSize = #long\n";
    test_support::writeFile((dir / "a.lua").string(), std::string("first = 'a'\n"));
    test_support::writeFile((dir / "long.lua").string(), longText);
    test_support::writeFile((dir / "loose.lua").string(), std::string("loose = 'yes'\n"));

    std::vector<std::string> argv{BRAMBLE_PYTHON,
                                  std::string(BRAMBLE_SOURCE_DIR) + "/tests/script/write_script_pack.py", root(),
                                  std::to_string(LuaPackCipher::kIndexKey), std::to_string(LuaPackCipher::kScriptKey)};
    // Enough names that the index itself passes 256 bytes.
    for (int i = 0; i < 12; ++i)
        argv.push_back("scripts/padding/name_" + std::to_string(i) + ".lua=" + (dir / "a.lua").string());
    argv.push_back("scripts/a.lua=" + (dir / "a.lua").string());
    argv.push_back("scripts/long.lua=" + (dir / "long.lua").string());
    ASSERT_EQ(test_support::runProgram(argv).status, 0);
    ASSERT_EQ(test_support::runProgram(
                  {BRAMBLE_PYTHON, std::string(BRAMBLE_SOURCE_DIR) + "/tests/script/write_script_pack.py", "--escript",
                   root() + "loose.escript", std::to_string(LuaPackCipher::kScriptKey), (dir / "loose.lua").string()})
                  .status,
              0);

    EXPECT_EQ(stack.executeScriptFile("scripts/a.lua"), 0);
    EXPECT_EQ(global("first"), "a");
    EXPECT_EQ(stack.executeScriptFile("scripts/long.lua"), 0);
    EXPECT_EQ(global("longSize"), std::to_string(longText.find("'\n") - 8));
    EXPECT_EQ(stack.executeScriptFile("loose.lua"), 0);
    EXPECT_EQ(global("loose"), "yes");
}

}  // namespace
