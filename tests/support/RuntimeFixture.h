#pragma once

#include <gtest/gtest.h>

#include "src/app/Runtime.h"

// The base of every test that uses the library's services: a fresh runtime made before the test's
// own members and stopped, every service in reverse order, after them. Each test so starts as a
// fresh process would, and a whole test program can run in one process.
class RuntimeFixture : public ::testing::Test {
protected:
    Runtime runtime;
};
