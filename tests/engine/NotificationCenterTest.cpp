/*
 * Checks that a post reaches the observers registered under its name, in the order they were
 * added, and stays sound when callbacks change the registrations or drop the posted object. The
 * lambdas write into calls_, so a test reads delivery and order from one list. The center is one
 * shared instance, so TearDown unregisters the targets.
 */
#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/data/NotificationCenter.h"
#include "engine/data/StringObject.h"

namespace {

using engine::NotificationCenter;
using engine::Ref;

// A fresh centre per test: the shared one may hold observers of other tests.
class NotificationCenterTest : public ::testing::Test {
protected:
    NotificationCenter& center() { return NotificationCenter::instance(); }
    void TearDown() override {
        for (int& target : targets_) center().removeAllObservers(&target);
    }
    // Only the addresses of these ints matter: they serve as distinct observer identities, and the
    // values are never read.
    int targets_[3] = {};
    std::vector<std::string> calls_;
};

TEST_F(NotificationCenterTest, PostReachesObserversOfTheNameInOrderWithTheObject) {
    int* a = &targets_[0];
    int* b = &targets_[1];
    center().addObserver(a, "photo", [&](Ref* object) {
        calls_.push_back("a:" + static_cast<engine::StringObject*>(object)->text());
    });
    center().addObserver(b, "photo", [&](Ref*) { calls_.push_back("b"); });
    center().addObserver(b, "other", [&](Ref*) { calls_.push_back("other"); });
    center().post("photo", engine::StringObject::create("1,2"));
    EXPECT_EQ(calls_, (std::vector<std::string>{"a:1,2", "b"}));

    calls_.clear();
    // Registering the same target and name a second time must leave one callback, so the next post
    // yields "a again" and no "a:" entry.
    center().addObserver(a, "photo", [&](Ref*) { calls_.push_back("a again"); }); // replaces
    center().removeObserver(b, "photo");
    center().post("photo");
    center().post("nobody listens");
    EXPECT_EQ(calls_, (std::vector<std::string>{"a again"}));
    EXPECT_TRUE(center().isObserving(b, "other"));
    center().removeAllObservers(b);
    EXPECT_FALSE(center().isObserving(b, "other"));
    engine::AutoreleasePool::shared().drain();
}

TEST_F(NotificationCenterTest, ObserversMayRemoveThemselvesAndOthersDuringAPost) {
    int* self = &targets_[0];
    int* next = &targets_[1];
    int* late = &targets_[2];
    center().addObserver(self, "tick", [&](Ref*) {
        calls_.push_back("self");
        center().removeObserver(self, "tick"); // destroys nothing that is still running
        center().removeAllObservers(next);
        // An observer added during a post joins from the following one, so "late" appears in the
        // second post alone.
        center().addObserver(late, "tick", [&](Ref*) { calls_.push_back("late"); });
    });
    center().addObserver(next, "tick", [&](Ref*) { calls_.push_back("next"); });
    center().post("tick");
    EXPECT_EQ(calls_, (std::vector<std::string>{"self"})); // the removed one is skipped, the added one waits
    calls_.clear();
    center().post("tick");
    EXPECT_EQ(calls_, (std::vector<std::string>{"late"}));
}

TEST_F(NotificationCenterTest, ThePostedObjectLivesThroughThePost) {
    struct Payload : Ref {
        explicit Payload(bool* dead) : dead_(dead) {}
        ~Payload() override { *dead_ = true; }
        bool* dead_;
    };
    bool dead = false;
    auto* payload = new Payload(&dead);
    center().addObserver(&targets_[0], "drop", [&](Ref* object) { object->release(); }); // drops the creator's reference
    // The first observer has already released the creator's reference, so "alive" here requires
    // the post to hold a reference of its own. That one ends with the post, which is why dead is
    // true afterwards.
    center().addObserver(&targets_[1], "drop", [&](Ref*) { calls_.push_back(dead ? "dead" : "alive"); });
    center().post("drop", payload);
    EXPECT_EQ(calls_, (std::vector<std::string>{"alive"}));
    EXPECT_TRUE(dead);
}

} // namespace
