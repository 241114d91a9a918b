#pragma once
// Actions that change one property of a node over a duration, and the plain wait.
#include <cstdint>

#include "engine/actions/Action.h"
#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

namespace engine {

/// Moves the node by `delta` from where it is when the action starts.
class MoveBy : public IntervalAction {
public:
    static MoveBy* create(float duration, Vec2 delta);
    MoveBy* clone() const override;
    MoveBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(double t) override;

protected:
    MoveBy(double duration, Vec2 delta) : IntervalAction(duration), delta_(delta) {}
    Vec2 delta_;
    Vec2 start_;
};

/// Moves the node to `end`.
class MoveTo : public MoveBy {
public:
    static MoveTo* create(float duration, Vec2 end);
    MoveTo* clone() const override;
    MoveTo* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(double t) override;

protected:
    MoveTo(double duration, Vec2 end) : MoveBy(duration, {}), end_(end) {}
    Vec2 end_;
};

/// Scales the node to (sx, sy).
class ScaleTo : public IntervalAction {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float sx, float sy);
    ScaleTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(double t) override;

protected:
    ScaleTo(double duration, float sx, float sy) : IntervalAction(duration), endX_(sx), endY_(sy) {}
    float endX_, endY_;
    float startX_ = 1, startY_ = 1;
};

/// Multiplies the node's scale by (sx, sy).
class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float duration, float scale);
    static ScaleBy* create(float duration, float sx, float sy);
    ScaleBy* clone() const override;
    ScaleBy* reverse() const override;
    void startWithTarget(Node* target) override;

protected:
    ScaleBy(double duration, float sx, float sy) : ScaleTo(duration, sx, sy), byX_(sx), byY_(sy) {}
    float byX_, byY_;
};

/// Turns the node to `degrees` (clockwise), the short way round.
class RotateTo : public IntervalAction {
public:
    static RotateTo* create(float duration, float degrees);
    RotateTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(double t) override;

protected:
    RotateTo(double duration, float degrees) : IntervalAction(duration), end_(degrees) {}
    float end_;
    float start_ = 0, delta_ = 0;
};

/// Turns the node by `degrees` (clockwise).
class RotateBy : public IntervalAction {
public:
    static RotateBy* create(float duration, float degrees);
    RotateBy* clone() const override;
    RotateBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(double t) override;

protected:
    RotateBy(double duration, float degrees) : IntervalAction(duration), delta_(degrees) {}
    float delta_;
    float start_ = 0;
};

/// Fades the node's opacity to `opacity`.
class FadeTo : public IntervalAction {
public:
    static FadeTo* create(float duration, uint8_t opacity);
    FadeTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(double t) override;

protected:
    FadeTo(double duration, uint8_t opacity) : IntervalAction(duration), end_(opacity) {}
    uint8_t end_;
    uint8_t start_ = 255;
};

/// Fades the node to fully opaque (from its opacity at the start).
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);
    FadeIn* clone() const override;
    FadeTo* reverse() const override;

protected:
    explicit FadeIn(double duration) : FadeTo(duration, 255) {}
};

/// Fades the node to fully transparent.
class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);
    FadeOut* clone() const override;
    FadeTo* reverse() const override;

protected:
    explicit FadeOut(double duration) : FadeTo(duration, 0) {}
};

/// Tints the node's colour to `color`.
class TintTo : public IntervalAction {
public:
    static TintTo* create(float duration, Color3B color);
    static TintTo* create(float duration, uint8_t r, uint8_t g, uint8_t b);
    TintTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(double t) override;

protected:
    TintTo(double duration, Color3B color) : IntervalAction(duration), end_(color) {}
    Color3B end_;
    Color3B start_;
};

/// A cubic Bézier path: two control points and the end point.
struct BezierConfig {
    Vec2 controlPoint1;
    Vec2 controlPoint2;
    Vec2 endPosition;
};

/// Moves the node along a cubic Bézier path given relative to its start position.
class BezierBy : public IntervalAction {
public:
    static BezierBy* create(float duration, const BezierConfig& config);
    BezierBy* clone() const override;
    BezierBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(double t) override;

protected:
    BezierBy(double duration, const BezierConfig& config) : IntervalAction(duration), config_(config) {}
    BezierConfig config_;
    Vec2 start_;
};

/// Moves the node along a cubic Bézier path given in the parent's space.
class BezierTo : public BezierBy {
public:
    static BezierTo* create(float duration, const BezierConfig& config);
    BezierTo* clone() const override;
    BezierTo* reverse() const override;
    void startWithTarget(Node* target) override;

protected:
    BezierTo(double duration, const BezierConfig& config) : BezierBy(duration, config), absolute_(config) {}
    BezierConfig absolute_;
};

/// Waits.
class DelayTime : public IntervalAction {
public:
    static DelayTime* create(float duration);
    DelayTime* clone() const override;
    DelayTime* reverse() const override;

protected:
    explicit DelayTime(double duration) : IntervalAction(duration) {}
};

} // namespace engine
