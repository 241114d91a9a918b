#pragma once
// A skeletal animation on screen: bones with pictures, moved by the movements of a file.
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/effects/ArmatureAnimation.h"
#include "engine/effects/ArmatureData.h"
#include "engine/effects/Bone.h"
#include "engine/scene/Node.h"

namespace engine {

/// A node made from an armature in the `ArmatureDataCache`. Its bones are child nodes in the
/// file's z-order (a child bone is a child node of its parent bone, ordered among its siblings);
/// root bones sit relative to the armature's origin, which is the node's position (the content
/// size is zero, so the anchor point moves nothing). The animation advances in the per-frame
/// update while the armature runs, so a fixed-step clock replays it exactly.
class Armature : public Node {
public:
    /// The armature named `name` from the cache. Null, with a log line, for an unknown name.
    static Armature* create(const std::string& name);
    ~Armature() override;

    /// The bone named `name`, or nullptr.
    Bone* bone(const std::string& name) const;
    /// Every bone, in file order.
    const std::vector<Bone*>& bones() const { return bones_; }
    /// The player of the movements.
    ArmatureAnimation* animation() const { return animation_.get(); }
    /// The data the armature was made from (shared with the cache).
    const ArmatureData& armatureData() const { return *data_; }

    void onEnter() override;
    /// Advances the animation.
    void update(float dt) override;

protected:
    Armature() = default;
    bool initWithData(std::shared_ptr<const ArmatureData> data);

private:
    std::shared_ptr<const ArmatureData> data_;
    std::vector<Bone*> bones_; // owned as children
    RefPtr<ArmatureAnimation> animation_;
};

} // namespace engine
