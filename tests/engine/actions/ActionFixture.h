#pragma once

#include <gtest/gtest.h>

#include "engine/actions/ActionManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Scheduler.h"
#include "engine/nodes/Node.h"
#include "engine/nodes/NodeEnvironment.h"

// A scheduler ticking an action manager, installed for the nodes a test makes; frame(dt) is one frame.
class ActionFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::NodeEnvironment& environment = engine::NodeEnvironment::get();
        environment.scheduler = scheduler;
        environment.actionRunner = manager;
        scheduler->scheduleUpdate(manager, engine::kSchedulerPrioritySystem, false);
    }
    void TearDown() override {
        pool.clear();
        engine::NodeEnvironment& environment = engine::NodeEnvironment::get();
        environment.scheduler = nullptr;
        environment.actionRunner = nullptr;
        scheduler->unscheduleAll();
        manager->release();
        scheduler->release();
    }
    // A node that runs (as if in the running scene), autoreleased.
    engine::Node* runningNode() {
        engine::Node* node = engine::Node::create();
        node->onEnter();
        return node;
    }
    void frame(float dt) { scheduler->update(dt); }

    engine::AutoreleasePool pool;
    engine::Scheduler* scheduler = new engine::Scheduler();
    engine::ActionManager* manager = new engine::ActionManager();
};
