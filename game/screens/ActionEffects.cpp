/*
 * Builds each effect as one chain of timed steps, with the caller's duration cut into equal slices
 * and the delay put in front of them, not taken out of them. The methods share no state.
 */
#include "game/screens/ActionEffects.h"

#include <vector>

#include "engine/actions/CompositeActions.h"
#include "engine/actions/IntervalActions.h"

namespace game {

using engine::DelayTime;
using engine::FiniteTimeAction;
using engine::MoveBy;
using engine::ScaleTo;
using engine::Sequence;
using engine::Vec2;

Sequence* ActionEffects::zoomEffect(float duration, float delay) {
    float step = duration / 4;
    // With a duration of 0.4 and a delay of 1, the scale jumps to 1 at 1 s and changes every 0.1 s
    // until 1.4 s.
    return Sequence::create(DelayTime::create(delay), ScaleTo::create(0, 1.0f), ScaleTo::create(step, 1.2f),
                            ScaleTo::create(step, 0.9f), ScaleTo::create(step, 1.1f), ScaleTo::create(step, 1.0f));
}

Sequence* ActionEffects::jellyEffect(float duration, float delay) {
    static const Vec2 kScales[] = {{1, 1.3f}, {1.3f, 0.8f}, {0.8f, 0.8f}, {1, 1},
                                   {1, 1.2f}, {1.2f, 0.9f}, {0.9f, 0.9f}, {1, 1}};
    float step = duration / 8;
    // The zero-length scale fixes the starting shape after the wait, so the first slice runs from
    // (1, 1) whatever the node's scale was.
    std::vector<FiniteTimeAction*> steps{DelayTime::create(delay), ScaleTo::create(0, 1.0f, 1.0f)};
    for (Vec2 scale : kScales) steps.push_back(ScaleTo::create(step, scale.x, scale.y));
    return Sequence::create(steps);
}

Sequence* ActionEffects::sharkEffect(float duration, float distance, float delay) {
    float step = duration / 5;
    // For a distance of 10 the offsets from the start are 10, 0, 5, 0 and 0.
    return Sequence::create(DelayTime::create(delay), MoveBy::create(0, {0, 0}), MoveBy::create(step, {distance, 0}),
                            MoveBy::create(step, {-distance, 0}), MoveBy::create(step, {distance / 2, 0}),
                            MoveBy::create(step, {-distance / 2, 0}), MoveBy::create(step, {0, 0}));
}

Sequence* ActionEffects::verticalSharkEffect(float duration, float distance, float delay) {
    float step = duration / 5;
    return Sequence::create(DelayTime::create(delay), MoveBy::create(0, {0, 0}), MoveBy::create(step, {0, distance}),
                            MoveBy::create(step, {0, -distance}), MoveBy::create(step, {0, distance / 2}),
                            MoveBy::create(step, {0, -distance / 2}));
}

} // namespace game
