/*
 * Checks that a key-value store file gives back what was written, refuses files that are not
 * stores, and survives a writer killed in mid-work. The first tests write, close and reopen in one
 * process. The last one forks a writer that reports each finished pair of writes through a pipe,
 * kills it, and compares the reopened file with those reports. What one round finds becomes the
 * least that later rounds must find.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Log.h"
#include "engine/store/KeyValueStore.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TempFolder.h"

namespace {

class KeyValueStoreTest : public ::testing::Test {
protected:
    std::string path() const { return folder.path() + "/store.db"; }
    // Members are destroyed in reverse order, so the store goes before the log recorder and the
    // folder that holds its file.
    test_support::TempFolder folder{"kvstore"};
    engine::LogRecorder log;
    engine::KeyValueStore store;
};

TEST_F(KeyValueStoreTest, EachKindComesBackAndSurvivesReopening) {
    ASSERT_TRUE(store.open(path()));
    const std::vector<unsigned char> blob{0, 1, 2, 255, 0};
    // The length of 7 is given because the text contains a zero byte, at which a plain C string
    // would end: three letters, two bytes for the accented one, the zero and the x.
    EXPECT_TRUE(store.setStringForKey("name", std::string("caf\xC3\xA9\0x", 7)));
    // The smallest 32-bit int, written as a subtraction because 2147483648 does not fit an int
    // literal.
    EXPECT_TRUE(store.setIntegerForKey("level", -2147483647 - 1));
    EXPECT_TRUE(store.setFloatForKey("volume", 0.1f));
    EXPECT_TRUE(store.setDoubleForKey("exact", 0.1));
    EXPECT_TRUE(store.setBoolForKey("sound", true));
    EXPECT_TRUE(store.setDataForKey("blob", blob));
    EXPECT_TRUE(store.setIntegerForKey("level2", 7));
    EXPECT_TRUE(store.setIntegerForKey("level2", 8));  // overwritten
    EXPECT_TRUE(store.flush());
    store.close();

    // A second store object has to take its values from the file and not from the first one's
    // memory.
    engine::KeyValueStore again;
    ASSERT_TRUE(again.open(path()));
    EXPECT_EQ(again.getStringForKey("name"), std::string("caf\xC3\xA9\0x", 7));
    EXPECT_EQ(again.getIntegerForKey("level"), -2147483647 - 1);
    EXPECT_EQ(again.getFloatForKey("volume"), 0.1f);
    EXPECT_EQ(again.getDoubleForKey("exact"), 0.1);
    EXPECT_TRUE(again.getBoolForKey("sound"));
    EXPECT_EQ(again.getDataForKey("blob"), blob);
    EXPECT_EQ(again.getIntegerForKey("level2"), 8);
    // Missing keys give the default; kinds read as one another.
    EXPECT_EQ(again.getIntegerForKey("none", 42), 42);
    EXPECT_EQ(again.getStringForKey("none", "x"), "x");
    EXPECT_FALSE(again.hasKey("none"));
    EXPECT_EQ(again.getStringForKey("level2"), "8");
    // Reading 0.1 as an integer drops the fraction and gives 0, not the default.
    EXPECT_EQ(again.getIntegerForKey("exact"), 0);
    EXPECT_TRUE(again.deleteValueForKey("level2"));
    EXPECT_FALSE(again.hasKey("level2"));
}

TEST_F(KeyValueStoreTest, AFileThatIsNotAStoreAndAClosedStoreGiveDefaults) {
    test_support::writeFile(path(), std::string(4096, 'x'));
    EXPECT_FALSE(store.open(path()));
    EXPECT_TRUE(log.contains("is not a store"));
    EXPECT_FALSE(store.isOpen());
    EXPECT_FALSE(store.setIntegerForKey("a", 1));
    EXPECT_EQ(store.getIntegerForKey("a", 5), 5);
    EXPECT_FALSE(store.open(folder.path() + "/no/such/folder/store.db"));
}

// A writer killed at random points: every value acknowledged before the kill is there (or a later
// one), no value is half written, and the file always opens.
TEST_F(KeyValueStoreTest, AWriterKilledAtAnyPointLosesNothingAcknowledged) {
    // The fixed seed repeats the waiting times only; where the kill hits still depends on
    // scheduling.
    std::mt19937 random(12);
    // The last value acknowledged by the writer, then the last seen in the store, for each key's text
    // and number: the text of a key is written before its number, so after a kill it may be newer.
    std::vector<int> acknowledged(8, -1);
    std::vector<int> lastText(8, -1), lastNumber(8, -1);
    for (int round = 0; round < 25; ++round) {
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        // Numbers keep growing from round to round, so a larger number is a later write. 100000 is
        // a multiple of 8, so each round starts again at key 0.
        const int start = round * 100000;
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        // The child never leaves this block. It ends with _exit, which skips destructors and exit
        // handlers, so the parent's temporary folder and test state stay untouched.
        if (child == 0) {
            close(pipeFds[0]);
            engine::KeyValueStore writer;
            if (!writer.open(path())) _exit(3);
            for (int i = start;; ++i) {
                // For i = 100005 the key is 5 and the text is "100005:" followed by 100005 % 3000
                // = 1005 letters f.
                const int key = i % 8;
                // The text's length and content follow from the number, so a torn value shows.
                const std::string text(static_cast<size_t>(i % 3000), static_cast<char>('a' + key));
                if (!writer.setStringForKey("text" + std::to_string(key), std::to_string(i) + ":" + text) ||
                    !writer.setIntegerForKey("number" + std::to_string(key), i))
                    _exit(4);
                // Reported only after both writes succeeded, which is what makes the number
                // acknowledged. If the pipe fills up, the child blocks here and can still be
                // killed.
                if (write(pipeFds[1], &i, sizeof(i)) != static_cast<ssize_t>(sizeof(i))) _exit(5);
            }
        }
        // The parent must close its own write end, or the read loop below would never reach the
        // end of the pipe.
        close(pipeFds[1]);
        std::this_thread::sleep_for(std::chrono::milliseconds(5 + random() % 40));
        kill(child, SIGKILL);
        int status = 0;
        // Waiting makes sure that the writer is dead before its file is opened. An exit code of 3,
        // 4 or 5 instead of a signal means that opening, storing or reporting failed.
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself: " << status;
        int i = 0;
        while (read(pipeFds[0], &i, sizeof(i)) == static_cast<ssize_t>(sizeof(i))) acknowledged[i % 8] = i;
        for (int key = 0; key < 8; ++key) {
            lastText[key] = std::max(lastText[key], acknowledged[key]);
            lastNumber[key] = std::max(lastNumber[key], acknowledged[key]);
        }
        close(pipeFds[0]);

        engine::KeyValueStore reader;
        ASSERT_TRUE(reader.open(path())) << "round " << round;
        for (int key = 0; key < 8; ++key) {
            const std::string text = reader.getStringForKey("text" + std::to_string(key));
            const int number = reader.getIntegerForKey("number" + std::to_string(key), -1);
            // A key that was never acknowledged nor seen may be missing, for instance when the
            // kill came early.
            if (lastText[key] < 0 && text.empty()) continue;
            const size_t colon = text.find(':');
            ASSERT_NE(colon, std::string::npos) << "round " << round << " key " << key;
            const int written = std::stoi(text.substr(0, colon));
            EXPECT_GE(written, lastText[key]) << "round " << round << " key " << key;
            EXPECT_EQ(text.substr(colon + 1),
                      std::string(static_cast<size_t>(written % 3000), static_cast<char>('a' + key)));
            EXPECT_GE(number, lastNumber[key]) << "round " << round << " key " << key;
            // A value seen once must not vanish later, even if it was never acknowledged, so it
            // raises the limit for the next rounds.
            lastText[key] = written;
            lastNumber[key] = std::max(lastNumber[key], number);
        }
    }
}

}  // namespace
