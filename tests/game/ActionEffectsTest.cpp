/*
 * Checks the shake, zoom and jelly effects by their visible result: each action runs on a node in
 * a running scene while runFor advances time, and the node's position or scale is compared with
 * the expected values. Sampling steps match the length of the effects' moves, so the samples fall
 * on the turning points and not between them.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/actions/CompositeActions.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "game/screens/ActionEffects.h"
#include "support/GameTest.h"

namespace {

using game::ActionEffects;

class ActionEffectsTest : public gametest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        scene_ = engine::Scene::create();
        engine::Director::instance().runWithScene(scene_);
        node_ = engine::Node::create();
        scene_->addChild(node_);
    }

    // Runs `action` on the node and samples `read` at the end of each `step` seconds.
    template <class Read>
    std::vector<float> sample(engine::Sequence* action, double step, int samples, Read read) {
        // The action is started once and time runs on between samples: five steps of 0.1 read the
        // node at 0.1, 0.2 and so on up to 0.5 s. The node is not reset afterwards, so a later
        // call starts where this one ended.
        node_->runAction(action);
        std::vector<float> values;
        for (int i = 0; i < samples; ++i) {
            runFor(step);
            values.push_back(read(*node_));
        }
        return values;
    }

    static void expectNear(const std::vector<float>& actual, const std::vector<float>& expected) {
        // The assertion leaves only this helper, not the calling test, and keeps expected[i] in
        // range.
        ASSERT_EQ(actual.size(), expected.size());
        for (std::size_t i = 0; i < actual.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 0.02f) << "sample " << i;
    }

    engine::Scene* scene_ = nullptr;
    engine::Node* node_ = nullptr;
};

TEST_F(ActionEffectsTest, ShakesPassThroughTheirOffsetsAndEndWhereTheyStarted) {
    node_->setPosition({100, 100});
    auto x = [](const engine::Node& n) { return n.position().x; };
    auto y = [](const engine::Node& n) { return n.position().y; };
    // With strength 10 the node goes out by 10, back, out by half of that, and back to 100.
    expectNear(sample(ActionEffects::sharkEffect(0.5f, 10, 0), 0.1, 5, x), {110, 100, 105, 100, 100});
    EXPECT_EQ(node_->numberOfRunningActions(), 0u);
    EXPECT_NEAR(node_->position().y, 100, 1e-3);

    // The vertical shake has four moves of a fifth each: it is over after 0.4 s.
    expectNear(sample(ActionEffects::verticalSharkEffect(0.5f, 10, 0), 0.1, 4, y), {110, 100, 105, 100});
    EXPECT_EQ(node_->numberOfRunningActions(), 0u);
    EXPECT_NEAR(node_->position().x, 100, 1e-3);
}

TEST_F(ActionEffectsTest, ScaleEffectsSetAbsoluteScalesAndEndAtOne) {
    node_->setScale(2.0f);
    auto sx = [](const engine::Node& n) { return n.scaleX(); };
    // Starting from 2, a relative effect would reach 2.4 at the first sample; 1.2 shows that the
    // scale is absolute.
    expectNear(sample(ActionEffects::zoomEffect(0.4f, 0), 0.1, 4, sx), {1.2f, 0.9f, 1.1f, 1.0f});

    node_->setScale(0.5f);
    engine::Sequence* jelly = ActionEffects::jellyEffect(0.4f, 0);
    node_->runAction(jelly);
    std::vector<float> xs, ys;
    for (int i = 0; i < 8; ++i) {
        // Eight steps of 0.05 cover the 0.4 s. The height leads the width: y peaks at 1.3 in the
        // first sample, x in the second.
        runFor(0.05);
        xs.push_back(node_->scaleX());
        ys.push_back(node_->scaleY());
    }
    expectNear(xs, {1, 1.3f, 0.8f, 1, 1, 1.2f, 0.9f, 1});
    expectNear(ys, {1.3f, 0.8f, 0.8f, 1, 1.2f, 0.9f, 0.9f, 1});
    EXPECT_EQ(node_->numberOfRunningActions(), 0u);
}

TEST_F(ActionEffectsTest, TheDelayComesFirst) {
    node_->setPosition({100, 100});
    node_->runAction(ActionEffects::sharkEffect(0.5f, 10, 0.3f));
    runFor(0.3);
    EXPECT_NEAR(node_->position().x, 100, 1e-3);
    // The first move takes a fifth of 0.5 s, so 0.1 s after the delay the node is at its full
    // offset.
    runFor(0.1);
    EXPECT_NEAR(node_->position().x, 110, 0.02f);
    EXPECT_NEAR(ActionEffects::zoomEffect(1, 0.5f)->duration(), 1.5, 1e-6);
    // Four moves of a fifth of 1 s give 0.8, and the delay of 0.5 makes 1.3.
    EXPECT_NEAR(ActionEffects::verticalSharkEffect(1, 5, 0.5f)->duration(), 1.3, 1e-6);
}

} // namespace
