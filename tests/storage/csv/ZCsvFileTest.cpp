#include "src/storage/ZCsv.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/files/FileUtils.h"

namespace {

// A resource root holding config/, served by the engine's file utilities from disk.
class ZCsvFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/zcsv-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = pattern;
        ASSERT_EQ(mkdir((m_root + "/config").c_str(), 0755), 0);
        engine::FileUtils::destroyInstance();
        engine::FileUtils::getInstance()->setDefaultResourceRootPath(m_root);
    }
    void TearDown() override
    {
        engine::FileUtils::destroyInstance();
        for (const std::string& file : m_files)
            unlink(file.c_str());
        rmdir((m_root + "/config").c_str());
        rmdir(m_root.c_str());
    }
    void writeTable(const std::string& name, const std::string& text)
    {
        const std::string path = m_root + "/config/" + name;
        FILE* f = fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        fwrite(text.data(), 1, text.size(), f);
        fclose(f);
        m_files.push_back(path);
    }

    std::string m_root;
    std::vector<std::string> m_files;
};

TEST_F(ZCsvFileTest, LoadsFromConfigFolder)
{
    writeTable("ver.csv", "// version table\r\n#id,ver\r\n3,1.2.5\r\n");
    ZCsv csv("ver.csv");
    EXPECT_STREQ(csv.GetName(), "ver.csv");
    EXPECT_EQ(csv.ReadValue(0), 3);
    EXPECT_STREQ(csv.ReadItem().GetItem(), "1.2.5");
    EXPECT_TRUE(csv.ReadLine().IsEnd());
}

TEST_F(ZCsvFileTest, MissingOrUnnameableTableIsEmpty)
{
    for (const std::string& name : {std::string("absent.csv"), std::string(300, 'n')}) {
        ZCsv csv(name.c_str());
        EXPECT_EQ(csv.GetLength(), 0u);
        EXPECT_TRUE(csv.IsEnd());
        EXPECT_EQ(csv.ReadValue(4), 4);
    }
}

} // namespace
