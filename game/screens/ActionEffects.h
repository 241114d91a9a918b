#pragma once
// Ready-made actions: a zoom pulse, a jelly wobble and horizontal and vertical shakes.

namespace engine {
class Sequence;
}

namespace game {

/// Static factories of ready-made actions. Each returns a new, autoreleased sequence that is not
/// running yet; the caller runs it on a node of its choice. Every sequence starts with a wait of
/// `delay` seconds. The scale steps set an absolute scale, so the zoom and the jelly end at scale 1
/// whatever the node's scale was; the shakes move by amounts that add up to zero, so they end
/// where the node started.
class ActionEffects {
public:
    /// Scale 1 at once, then to 1.2, 0.9, 1.1 and 1, each in duration / 4.
    static engine::Sequence* zoomEffect(float duration, float delay);
    /// Scale (1, 1) at once, then eight steps of duration / 8 to (1, 1.3), (1.3, 0.8), (0.8, 0.8),
    /// (1, 1), (1, 1.2), (1.2, 0.9), (0.9, 0.9) and (1, 1).
    static engine::Sequence* jellyEffect(float duration, float delay);
    /// A still move at once, then five moves of duration / 5 by (+distance, 0), (-distance, 0),
    /// (+distance / 2, 0), (-distance / 2, 0) and (0, 0): it lasts `duration`.
    static engine::Sequence* sharkEffect(float duration, float distance, float delay);
    /// A still move at once, then four moves of duration / 5 by (0, +distance), (0, -distance),
    /// (0, +distance / 2) and (0, -distance / 2): it lasts four fifths of `duration`.
    static engine::Sequence* verticalSharkEffect(float duration, float distance, float delay);
};

} // namespace game
