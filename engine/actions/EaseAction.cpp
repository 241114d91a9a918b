/*
 * Changes the pace of an action without changing its length. EaseAction takes the inner action's
 * duration, starts and stops it along with itself, and passes each progress value through
 * easeProgress() before handing it on. The curves are plain functions of t, so the only state of a
 * run is in the actions themselves.
 */
#include "engine/actions/EaseAction.h"

#include <cmath>
#include <numbers>

#include "engine/base/Log.h"

namespace engine {

namespace {
constexpr double kPi = std::numbers::pi;
// Sets how far the back curves overshoot: BackIn dips to about -0.1 before it rises, and BackOut
// mirrors that above 1.
constexpr double kBackOvershoot = 1.70158;

// Four parabolas that meet at 1, with low points of 0, 0.75, 0.9375 and 0.984375. For t = 0.5 the
// second applies and gives 0.765625.
double bounceOut(double t) {
    if (t < 1 / 2.75) return 7.5625 * t * t;
    if (t < 2 / 2.75) {
        t -= 1.5 / 2.75;
        return 7.5625 * t * t + 0.75;
    }
    if (t < 2.5 / 2.75) {
        t -= 2.25 / 2.75;
        return 7.5625 * t * t + 0.9375;
    }
    t -= 2.625 / 2.75;
    return 7.5625 * t * t + 0.984375;
}

// A sine wave around 1 that dies away as t grows. The shift by period / 4 makes it begin at
// exactly 0, and with period 0.3 it first reaches 1 at t = 0.075.
double elasticOut(double t, double period) {
    return std::pow(2, -10 * t) * std::sin((t - period / 4) * 2 * kPi / period) + 1;
}

EaseCurve reversed(EaseCurve curve) {
    switch (curve) {
    case EaseCurve::SineIn: return EaseCurve::SineOut;
    case EaseCurve::SineOut: return EaseCurve::SineIn;
    case EaseCurve::BackIn: return EaseCurve::BackOut;
    case EaseCurve::BackOut: return EaseCurve::BackIn;
    case EaseCurve::ElasticIn: return EaseCurve::ElasticOut;
    case EaseCurve::ElasticOut: return EaseCurve::ElasticIn;
    case EaseCurve::BounceIn: return EaseCurve::BounceOut;
    case EaseCurve::BounceOut: return EaseCurve::BounceIn;
    // SineInOut and InOut are their own mirror image. In and Out also stay as they are, and
    // reverse() inverts their rate instead.
    default: return curve;
    }
}
} // namespace

double easeProgress(EaseCurve curve, double t, float rate) {
    // Exact ends matter because elasticOut() only comes close to 1 at t = 1.
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    // A rate of 0 or less counts as 1, which keeps 1 / r and the elastic period valid.
    double r = rate > 0 ? rate : 1;
    switch (curve) {
    case EaseCurve::SineIn: return 1 - std::cos(t * kPi / 2);
    case EaseCurve::SineOut: return std::sin(t * kPi / 2);
    case EaseCurve::SineInOut: return -0.5 * (std::cos(kPi * t) - 1);
    case EaseCurve::In: return std::pow(t, r);
    case EaseCurve::Out: return std::pow(t, 1 / r);
    case EaseCurve::InOut:
        // Two half-size power curves joined at 0.5: with rate 2, t = 0.25 gives 0.125 and t = 0.75
        // gives 0.875.
        return t < 0.5 ? 0.5 * std::pow(2 * t, r) : 1 - 0.5 * std::pow(2 - 2 * t, r);
    case EaseCurve::BackIn: return t * t * ((kBackOvershoot + 1) * t - kBackOvershoot);
    case EaseCurve::BackOut: {
        double u = t - 1;
        return u * u * ((kBackOvershoot + 1) * u + kBackOvershoot) + 1;
    }
    case EaseCurve::ElasticIn: return 1 - elasticOut(1 - t, r);
    case EaseCurve::ElasticOut: return elasticOut(t, r);
    case EaseCurve::BounceIn: return 1 - bounceOut(1 - t);
    case EaseCurve::BounceOut: return bounceOut(t);
    }
    return t;
}

EaseAction* EaseAction::create(FiniteTimeAction* inner, EaseCurve curve, float rate) {
    if (!inner) {
        log("EaseAction::create: the action is null");
        return nullptr;
    }
    return autoreleased(new EaseAction(inner, curve, rate));
}

EaseAction* EaseAction::clone() const { return create(inner_->clone(), curve_, rate_); }

EaseAction* EaseAction::reverse() const {
    FiniteTimeAction* back = inner_->reverse();
    if (!back) return nullptr;
    // A power curve walked backwards is the same curve with the inverse power.
    bool power = curve_ == EaseCurve::In || curve_ == EaseCurve::Out;
    // In with rate 2 becomes In with rate 0.5, while an elastic curve swaps direction and keeps
    // its period.
    return create(back, reversed(curve_), power && rate_ != 0 ? 1 / rate_ : rate_);
}

void EaseAction::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    inner_->startWithTarget(target);
}

void EaseAction::stop() {
    if (inner_->target()) inner_->stop();
    IntervalAction::stop();
}

// The result can leave the range 0 to 1 with back and elastic curves, so the inner action must
// cope with that.
void EaseAction::update(double t) { inner_->update(easeProgress(curve_, t, rate_)); }

} // namespace engine
