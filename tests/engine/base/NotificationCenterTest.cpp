/*
 * Checks the notification center, which calls registered observers when their event name is
 * posted. An observer is a target plus either a member selector or a callable, and may be limited
 * to one sender. The center holds targets without retaining them, so whoever registers one must
 * keep it alive or remove it. The last test changes the list of observers while a post is walking
 * it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/NotificationCenter.h"

namespace {

using engine::NotificationCenter;

// Stores the object passed with each post, so a test sees both how often it was called and with
// what.
class Listener : public engine::Ref {
public:
    void onEvent(engine::Ref* object) { received.push_back(object); }
    std::vector<engine::Ref*> received;
};

class NotificationCenterTest : public ::testing::Test {
protected:
    void TearDown() override {
        // The center goes first because it holds plain pointers to the listeners, which must not
        // outlive them.
        NotificationCenter::destroyInstance();
        a->release();
        b->release();
    }
    NotificationCenter* center = NotificationCenter::getInstance();
    Listener* a = new Listener();
    Listener* b = new Listener();
};

TEST_F(NotificationCenterTest, PostReachesObserversOfThatName) {
    center->addObserver(a, callfuncO_selector(Listener::onEvent), "event_come_to_foreground");
    center->addObserver(a, callfuncO_selector(Listener::onEvent), "event_come_to_foreground");  // ignored
    center->addObserver(b, callfuncO_selector(Listener::onEvent), "other");
    center->postNotification("event_come_to_foreground");
    // One entry that is null: the post carried no object, and the second registration did not
    // cause a second call.
    EXPECT_EQ(a->received, std::vector<engine::Ref*>{nullptr});
    EXPECT_TRUE(b->received.empty());
    EXPECT_EQ(center->getObserverCount("event_come_to_foreground"), 1u);
    EXPECT_EQ(a->getReferenceCount(), 1u);  // observers are not retained
}

TEST_F(NotificationCenterTest, SenderFilter) {
    // The last argument limits the observer to posts that carry b. A post with another object or
    // with null does not match.
    center->addObserver(a, callfuncO_selector(Listener::onEvent), "n", b);
    center->postNotification("n", a);
    center->postNotification("n", nullptr);
    EXPECT_TRUE(a->received.empty());
    center->postNotification("n", b);
    EXPECT_EQ(a->received, std::vector<engine::Ref*>{b});
}

TEST_F(NotificationCenterTest, RemovalInsideAPost) {
    std::vector<std::string> order;
    center->addObserver(
        a,
        [&](engine::Ref*) {
            order.push_back("a");
            // b comes after a in the list and has not been called yet, so its removal must take
            // effect within this post.
            center->removeObserver(b, "n");
            // Added while the post is running, so it must wait for a later one. Were it called
            // now, "late" would show up in the order.
            center->addObserver(
                a, [&](engine::Ref*) { order.push_back("late"); }, "n");
        },
        "n");
    center->addObserver(
        b, [&](engine::Ref*) { order.push_back("b"); }, "n");
    center->postNotification("n");
    EXPECT_EQ(order, std::vector<std::string>{"a"});
    EXPECT_FALSE(center->hasObserver(b, "n"));
    EXPECT_TRUE(center->hasObserver(a, "n"));
    // The two are the first callback and the one added during the post. Unlike the repeated
    // selector in the first test, a second callable for the same target and name is kept.
    EXPECT_EQ(center->removeAllObservers(a), 2);
    center->postNotification("n");
    EXPECT_EQ(order, std::vector<std::string>{"a"});
}

}  // namespace
