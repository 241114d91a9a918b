/*
 * Checks when reference-counted objects die, by letting their destructors add to a counter while
 * the shared autorelease pool is drained and RefPtrs come and go.
 */
#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Ref.h"

namespace {

// The count lives outside the object, so it can still be read after the object is gone.
struct Counted : engine::Ref {
    explicit Counted(int* deaths) : deaths_(deaths) {}
    ~Counted() override { ++*deaths_; }
    int* deaths_;
};

TEST(Ref, AutoreleasedObjectDiesAtDrainUnlessRetained) {
    int deaths = 0;
    auto* kept = engine::autoreleased(new Counted(&deaths));
    auto* dropped = engine::autoreleased(new Counted(&deaths));
    // Raises the count to 2; the drain takes one back, so kept survives with 1 while dropped dies.
    kept->retain();
    engine::AutoreleasePool::shared().drain();
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(kept->referenceCount(), 1u);
    (void)dropped;
    kept->release();
    EXPECT_EQ(deaths, 2);
}

TEST(Ref, RefPtrRetainsAndReleases) {
    int deaths = 0;
    {
        engine::RefPtr<Counted> owner(engine::autoreleased(new Counted(&deaths)));
        // The owner took its own reference first, so the drain cannot destroy the object.
        engine::AutoreleasePool::shared().drain();
        EXPECT_EQ(deaths, 0);
        engine::RefPtr<Counted> copy = owner;
        EXPECT_EQ(owner->referenceCount(), 2u);
        copy = owner.get(); // self-assignment through a raw pointer keeps it alive
        EXPECT_EQ(owner->referenceCount(), 2u);
    }
    EXPECT_EQ(deaths, 1);
}

TEST(Ref, CreateWithDeletesOnFailedInit) {
    int deaths = 0;
    Counted* failed = engine::createWith(new Counted(&deaths), [](Counted*) { return false; });
    EXPECT_EQ(failed, nullptr);
    EXPECT_EQ(deaths, 1);
    Counted* made = engine::createWith(new Counted(&deaths), [](Counted*) { return true; });
    ASSERT_NE(made, nullptr);
    // A successful object is handed out autoreleased, so draining destroys it.
    EXPECT_TRUE(engine::AutoreleasePool::shared().contains(made));
    engine::AutoreleasePool::shared().drain();
    EXPECT_EQ(deaths, 2);
}

} // namespace
