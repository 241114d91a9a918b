/*
 * Animates a node's position, scale, rotation, opacity or colour, or simply waits. Starting an
 * action records the node's current value, and update() computes the new value from that record
 * and t, not from the previous frame, so errors do not build up and frames may be uneven. The "By"
 * actions keep a relative change; the "To" actions keep a fixed end and work out what lies between
 * at the start. Clones are made from the configured values, so they carry nothing over from a run.
 */
#include "engine/actions/IntervalActions.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Node.h"

namespace engine {

namespace {
// Values of t outside 0 to 1 extrapolate, which lets an overshooting ease go past the end.
float lerp(float a, float b, double t) { return float(a + (b - a) * t); }
// Rounds to the nearest step and clamps, because an overshooting t would otherwise wrap round in a
// byte: from 200 to 255 at t = 1.2 gives 266, which is stored as 255.
uint8_t lerpByte(uint8_t a, uint8_t b, double t) {
    return uint8_t(std::clamp(std::lround(a + (double(b) - a) * t), 0L, 255L));
}
} // namespace

// --- Move -----------------------------------------------------------------------------------

MoveBy* MoveBy::create(float duration, Vec2 delta) { return autoreleased(new MoveBy(duration, delta)); }
MoveBy* MoveBy::clone() const { return create(float(duration_), delta_); }
MoveBy* MoveBy::reverse() const { return create(float(duration_), -delta_); }

// The target must not be null, as its position is read here. update() sets positions counted from
// start_, so a move made by other code in the meantime is overwritten.
void MoveBy::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    start_ = target->position();
}

void MoveBy::update(double t) {
    if (target_) target_->setPosition(float(start_.x + delta_.x * t), float(start_.y + delta_.y * t));
}

MoveTo* MoveTo::create(float duration, Vec2 end) { return autoreleased(new MoveTo(duration, end)); }
MoveTo* MoveTo::clone() const { return create(float(duration_), end_); }
// The starting point is not known until the action runs, so there is no reverse, and composites
// holding a MoveTo return nullptr from theirs.
MoveTo* MoveTo::reverse() const {
    FiniteTimeAction::reverse();
    return nullptr;
}

void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    // Worked out at each start, so the same action can run again from another position.
    delta_ = end_ - target->position();
}

void MoveTo::update(double t) {
    if (t >= 1 && target_) target_->setPosition(end_); // exactly, without rounding of the delta
    else MoveBy::update(t);
}

// --- Scale ----------------------------------------------------------------------------------

ScaleTo* ScaleTo::create(float duration, float scale) { return create(duration, scale, scale); }
ScaleTo* ScaleTo::create(float duration, float sx, float sy) {
    return autoreleased(new ScaleTo(duration, sx, sy));
}
ScaleTo* ScaleTo::clone() const { return create(float(duration_), endX_, endY_); }

void ScaleTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    startX_ = target->scaleX();
    startY_ = target->scaleY();
}

void ScaleTo::update(double t) {
    if (target_) target_->setScale(lerp(startX_, endX_, t), lerp(startY_, endY_, t));
}

ScaleBy* ScaleBy::create(float duration, float scale) { return create(duration, scale, scale); }
ScaleBy* ScaleBy::create(float duration, float sx, float sy) {
    return autoreleased(new ScaleBy(duration, sx, sy));
}
ScaleBy* ScaleBy::clone() const { return create(float(duration_), byX_, byY_); }
// Inverts the factors, so 2 becomes 0.5. A factor of 0 has no inverse and stays 0.
ScaleBy* ScaleBy::reverse() const {
    return create(float(duration_), byX_ != 0 ? 1 / byX_ : 0, byY_ != 0 ? 1 / byY_ : 0);
}

// Turns the factors into an end scale that ScaleTo::update() can use: a scale of 1.5 with factor 2
// ends at 3. byX_ and byY_ stay untouched, since clone() and reverse() need the factors after
// endX_ and endY_ have been overwritten.
void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    endX_ = startX_ * byX_;
    endY_ = startY_ * byY_;
}

// --- Rotate ---------------------------------------------------------------------------------

RotateTo* RotateTo::create(float duration, float degrees) {
    return autoreleased(new RotateTo(duration, degrees));
}
RotateTo* RotateTo::clone() const { return create(float(duration_), end_); }

void RotateTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    // Dropping full turns keeps start_ and delta_ within 360 degrees either way, so one correction
    // below is enough. From 350 to 10, delta_ is -340 and becomes 20, and the node ends at 370,
    // which looks the same as 10.
    start_ = std::fmod(target->rotation(), 360.0f);
    delta_ = std::fmod(end_ - start_, 360.0f);
    if (delta_ > 180) delta_ -= 360;
    if (delta_ < -180) delta_ += 360;
}

void RotateTo::update(double t) {
    if (target_) target_->setRotation(start_ + float(delta_ * t));
}

RotateBy* RotateBy::create(float duration, float degrees) {
    return autoreleased(new RotateBy(duration, degrees));
}
RotateBy* RotateBy::clone() const { return create(float(duration_), delta_); }
RotateBy* RotateBy::reverse() const { return create(float(duration_), -delta_); }

// Keeps the full angle, unlike RotateTo, so 720 degrees gives two whole turns.
void RotateBy::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    start_ = target->rotation();
}

void RotateBy::update(double t) {
    if (target_) target_->setRotation(start_ + float(delta_ * t));
}

// --- Fade and tint --------------------------------------------------------------------------

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    return autoreleased(new FadeTo(duration, opacity));
}
FadeTo* FadeTo::clone() const { return create(float(duration_), end_); }

void FadeTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    start_ = target->opacity();
}

void FadeTo::update(double t) {
    if (target_) target_->setOpacity(lerpByte(start_, end_, t));
}

FadeIn* FadeIn::create(float duration) { return autoreleased(new FadeIn(duration)); }
FadeIn* FadeIn::clone() const { return create(float(duration_)); }
// Returns FadeTo because FadeOut is not a kind of FadeIn. Each is the other's reverse, so the way
// back from a FadeOut ends fully opaque, whatever the opacity was before it.
FadeTo* FadeIn::reverse() const { return FadeOut::create(float(duration_)); }

FadeOut* FadeOut::create(float duration) { return autoreleased(new FadeOut(duration)); }
FadeOut* FadeOut::clone() const { return create(float(duration_)); }
FadeTo* FadeOut::reverse() const { return FadeIn::create(float(duration_)); }

TintTo* TintTo::create(float duration, Color3B color) { return autoreleased(new TintTo(duration, color)); }
TintTo* TintTo::create(float duration, uint8_t r, uint8_t g, uint8_t b) {
    return create(duration, Color3B{r, g, b});
}
TintTo* TintTo::clone() const { return create(float(duration_), end_); }

void TintTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    start_ = target->color();
}

// Each channel is blended and clamped on its own.
void TintTo::update(double t) {
    if (!target_) return;
    target_->setColor({lerpByte(start_.r, end_.r, t), lerpByte(start_.g, end_.g, t),
                       lerpByte(start_.b, end_.b, t)});
}

// --- Bezier ---------------------------------------------------------------------------------

BezierBy* BezierBy::create(float duration, const BezierConfig& config) {
    return autoreleased(new BezierBy(duration, config));
}
BezierBy* BezierBy::clone() const { return create(float(duration_), config_); }
BezierBy* BezierBy::reverse() const {
    // The same path walked backwards, relative to where the forward path ends.
    BezierConfig back{config_.controlPoint2 - config_.endPosition,
                      config_.controlPoint1 - config_.endPosition, -config_.endPosition};
    // Control points (1, 2) and (3, 2) with end (4, 0) become (-1, 2) and (-3, 2) with end (-4,
    // 0). The control points swap places because the last one is now met first.
    return create(float(duration_), back);
}

void BezierBy::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    start_ = target->position();
}

void BezierBy::update(double t) {
    if (!target_) return;
    double u = 1 - t;
    // The cubic Bernstein weights. The one for the first point is left out because that point is
    // (0, 0) relative to start_. At t = 0.5 they are 0.375, 0.375 and 0.125.
    double w1 = 3 * u * u * t, w2 = 3 * u * t * t, w3 = t * t * t;
    const BezierConfig& c = config_;
    double x = w1 * c.controlPoint1.x + w2 * c.controlPoint2.x + w3 * c.endPosition.x;
    double y = w1 * c.controlPoint1.y + w2 * c.controlPoint2.y + w3 * c.endPosition.y;
    target_->setPosition(start_.x + float(x), start_.y + float(y));
}

BezierTo* BezierTo::create(float duration, const BezierConfig& config) {
    return autoreleased(new BezierTo(duration, config));
}
// Copies absolute_, because config_ holds relative points once the action has started.
BezierTo* BezierTo::clone() const { return create(float(duration_), absolute_); }
BezierTo* BezierTo::reverse() const {
    FiniteTimeAction::reverse();
    return nullptr;
}

void BezierTo::startWithTarget(Node* target) {
    // Must come first, as it sets the start_ that the points below are measured from.
    BezierBy::startWithTarget(target);
    config_ = {absolute_.controlPoint1 - start_, absolute_.controlPoint2 - start_,
               absolute_.endPosition - start_};
}

// --- Delay ----------------------------------------------------------------------------------

DelayTime* DelayTime::create(float duration) { return autoreleased(new DelayTime(duration)); }
DelayTime* DelayTime::clone() const { return create(float(duration_)); }
// A wait is the same in both directions, so a reversed sequence keeps its pauses.
DelayTime* DelayTime::reverse() const { return create(float(duration_)); }

} // namespace engine
