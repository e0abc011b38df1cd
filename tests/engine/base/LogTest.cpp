/*
 * Checks the engine's log, whose lines go to one replaceable sink made of a function and a context
 * pointer. A LogRecorder installs itself as the sink while it lives and puts the earlier one back
 * when it is destroyed, so recorders have to end in the reverse order of their creation. The tests
 * also cover formatting, the length limit and logging from two threads.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "engine/base/Log.h"

namespace {

TEST(EngineLogTest, RecorderKeepsFormattedLinesWithoutTrailingNewline) {
    engine::LogRecorder recorder;
    engine::log("The most priority work path: %s", "/sd/game/");
    // The newline at the end is dropped, so callers may write it or not and get the same stored
    // line.
    engine::log("count %d\n", 3);
    auto lines = recorder.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "The most priority work path: /sd/game/");
    EXPECT_EQ(lines[1], "count 3");
    EXPECT_TRUE(recorder.contains("priority"));
    EXPECT_EQ(recorder.count("count"), 1u);
    recorder.clear();
    EXPECT_TRUE(recorder.lines().empty());
}

TEST(EngineLogTest, NestedRecordersRestoreThePreviousSinkAndCanForward) {
    engine::LogRecorder outer;
    {
        // True makes the inner recorder pass lines on to the sink it replaced, so "both" reaches
        // the outer one too.
        engine::LogRecorder inner(true);
        engine::log("both");
        EXPECT_EQ(inner.lines().size(), 1u);
    }
    engine::log("outer only");
    auto lines = outer.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "both");
    EXPECT_EQ(lines[1], "outer only");
}

TEST(EngineLogTest, LongLinesAreCut) {
    engine::LogRecorder recorder;
    // 100 characters over the limit: the line must be cut to exactly kMaxLogLine, not dropped or
    // split in two.
    std::string longText(engine::kMaxLogLine + 100, 'x');
    engine::log("%s", longText.c_str());
    ASSERT_EQ(recorder.lines().size(), 1u);
    EXPECT_EQ(recorder.lines()[0].size(), engine::kMaxLogLine);
}

TEST(EngineLogTest, CustomSinkAndThreads) {
    struct Counter {
        int lines = 0;
    } counter;
    engine::LogSink previous = nullptr;
    void* previousContext = nullptr;
    // A lambda without captures can serve as a plain function pointer, so the counter travels
    // through the context argument.
    engine::setLogSink([](void* context, const char*) { ++static_cast<Counter*>(context)->lines; }, &counter, &previous,
                       &previousContext);
    std::thread a([] {
        for (int i = 0; i < 100; ++i) engine::log("a %d", i);
    });
    std::thread b([] {
        for (int i = 0; i < 100; ++i) engine::log("b %d", i);
    });
    a.join();
    b.join();
    // The counter lives on this stack frame, so the old sink goes back before the test returns,
    // and only after both threads have ended.
    engine::setLogSink(previous, previousContext);
    // The counter has no lock of its own. An exact 200 relies on the log calling its sink for one
    // line at a time.
    EXPECT_EQ(counter.lines, 200);
}

}  // namespace
