#pragma once
// Easing: runs an action with its progress bent by a curve.
#include "engine/actions/Action.h"

namespace engine {

/// The curves an EaseAction can bend progress with.
enum class EaseCurve {
    SineIn, SineOut, SineInOut,
    In, Out, InOut,          // power curves: t^rate
    BackIn, BackOut,         // overshoot a little
    ElasticIn, ElasticOut,   // spring (rate is the period; 0.3 is usual)
    BounceIn, BounceOut,
};

/// Progress t (0 to 1) bent by `curve`; `rate` is the power of the power curves and the period
/// of the elastic ones. 0 and 1 map to themselves exactly.
double easeProgress(EaseCurve curve, double t, float rate);

/// Runs an action with eased progress; it lasts as long as the action it wraps.
/// Overshooting curves (back, elastic) are meant for single actions, not sequences.
class EaseAction : public IntervalAction {
public:
    /// Eases `inner` (retained); nullptr for a null action.
    static EaseAction* create(FiniteTimeAction* inner, EaseCurve curve, float rate = 2);
    EaseAction* clone() const override;
    EaseAction* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(double t) override;

    EaseCurve curve() const { return curve_; }
    float rate() const { return rate_; }
    FiniteTimeAction* innerAction() const { return inner_.get(); }

protected:
    EaseAction(FiniteTimeAction* inner, EaseCurve curve, float rate)
        : IntervalAction(inner->duration()), inner_(inner), curve_(curve), rate_(rate) {}

    RefPtr<FiniteTimeAction> inner_;
    EaseCurve curve_;
    float rate_;
};

/// The named eases: `EaseSineOut::create(action)`, `EaseIn::create(action, 2.5f)`.
template <EaseCurve Curve, int DefaultRateTimes10 = 20>
struct Ease {
    static EaseAction* create(FiniteTimeAction* inner, float rate = DefaultRateTimes10 / 10.0f) {
        return EaseAction::create(inner, Curve, rate);
    }
};

using EaseSineIn = Ease<EaseCurve::SineIn>;
using EaseSineOut = Ease<EaseCurve::SineOut>;
using EaseSineInOut = Ease<EaseCurve::SineInOut>;
using EaseIn = Ease<EaseCurve::In>;
using EaseOut = Ease<EaseCurve::Out>;
using EaseInOut = Ease<EaseCurve::InOut>;
using EaseBackIn = Ease<EaseCurve::BackIn>;
using EaseBackOut = Ease<EaseCurve::BackOut>;
using EaseElasticIn = Ease<EaseCurve::ElasticIn, 3>;
using EaseElasticOut = Ease<EaseCurve::ElasticOut, 3>;
using EaseBounceIn = Ease<EaseCurve::BounceIn>;
using EaseBounceOut = Ease<EaseCurve::BounceOut>;

} // namespace engine
