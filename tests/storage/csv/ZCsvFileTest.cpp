/*
 * Checks that a ZCsv built from a bare file name finds its table through the engine's file
 * utilities. SetUp makes a config folder inside a temporary folder and sets the temporary folder
 * as the default resource root. A test then writes its table below config before it constructs the
 * ZCsv, and reads it back item by item.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "engine/files/FileUtils.h"
#include "src/storage/tables/ZCsv.h"
#include "tests/support/FileBytes.h"
#include "tests/support/RuntimeFixture.h"
#include "tests/support/TempFolder.h"

namespace {

// A fresh runtime whose file utilities have a resource root holding config/.
class ZCsvFileTest : public RuntimeFixture {
protected:
    void SetUp() override {
        ASSERT_FALSE(m_folder.path().empty());
        m_root = m_folder.path();
        ASSERT_EQ(mkdir((m_root + "/config").c_str(), 0755), 0);
        engine::FileUtils::getInstance()->setDefaultResourceRootPath(m_root);
    }
    void writeTable(const std::string& name, const std::string& text) {
        ASSERT_TRUE(test_support::writeFile(m_root + "/config/" + name, text));
    }

    test_support::TempFolder m_folder{"zcsv"};
    std::string m_root;
};

TEST_F(ZCsvFileTest, LoadsFromConfigFolder) {
    writeTable("ver.csv", "// version table\r\n#id,ver\r\n3,1.2.5\r\n");
    ZCsv csv("ver.csv");
    EXPECT_STREQ(csv.GetName(), "ver.csv");
    // The // row and the #id row are both passed over, so the first value read is the 3 of the
    // third line.
    EXPECT_EQ(csv.ReadValue(0), 3);
    EXPECT_STREQ(csv.ReadItem().GetItem(), "1.2.5");
    EXPECT_TRUE(csv.ReadLine().IsEnd());
}

TEST_F(ZCsvFileTest, MissingOrUnnameableTableIsEmpty) {
    // A name of 300 characters is longer than the 255 bytes that common file systems allow, so
    // this open fails for another reason than an absent file does.
    for (const std::string& name : {std::string("absent.csv"), std::string(300, 'n')}) {
        ZCsv csv(name.c_str());
        EXPECT_EQ(csv.GetLength(), 0u);
        EXPECT_TRUE(csv.IsEnd());
        EXPECT_EQ(csv.ReadValue(4), 4);
    }
}

}  // namespace
