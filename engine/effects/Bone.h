#pragma once
// One bone of an armature: a node that shows one of its displays and carries its child bones.
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/effects/ArmatureData.h"
#include "engine/scene/Node.h"

namespace engine {

/// A bone of an `Armature`. Its position, rotation and scale are its pose relative to its parent
/// bone, so a parent's movement carries its child bones along (they are its child nodes); its
/// opacity and colour pass to its display and child bones too. A bone shows at most one display
/// at a time: a node (a sprite of the file's picture, or any node the game gives it) that is
/// the bone's child at z-order 0, placed in the bone's space.
class Bone : public Node {
public:
    /// A bone in its rest pose showing display 0 of `data`, with sprites for the file's pictures.
    static Bone* create(const BoneData& data);
    ~Bone() override;

    /// The bone's name in the armature.
    const std::string& boneName() const { return data_.name; }
    /// The rest pose and displays the bone was made from.
    const BoneData& data() const { return data_; }
    /// The parent bone, or nullptr for a root bone.
    Bone* parentBone() const { return dynamic_cast<Bone*>(parent()); }

    // --- Displays ---------------------------------------------------------------------------

    /// Shows display `index`; -1, or an index with no display, shows nothing.
    void changeDisplay(int index);
    /// Puts `node` (retained) in display slot `index`, replacing what was there; an index past
    /// the end (or negative) appends it. When the slot is the one shown, `node` shows at once.
    /// It keeps across key frames: they choose slots, not nodes.
    void addDisplay(Node* node, int index);
    /// The same as addDisplay.
    void replaceDisplay(Node* node, int index) { addDisplay(node, index); }
    /// The node shown now, or nullptr.
    Node* displayNode() const;
    /// The index of the display shown now (-1: none).
    int displayIndex() const { return displayIndex_; }
    /// Number of display slots.
    int displayCount() const { return int(displays_.size()); }

    // --- Pose -------------------------------------------------------------------------------

    /// Applies a key-frame pose: offsets add to the rest pose, scales multiply it, opacity and
    /// display are taken as given.
    void applyPose(const FrameData& pose, bool withDisplay = true);
    /// The pose last applied (offsets from the rest pose).
    const FrameData& pose() const { return pose_; }
    /// Back to the rest pose (the display stays).
    void resetToRest();

protected:
    Bone() = default;
    bool initWithData(const BoneData& data);

private:
    void showDisplay(int index);

    BoneData data_;
    FrameData pose_;
    std::vector<RefPtr<Node>> displays_;
    int displayIndex_ = -1;
    Node* shown_ = nullptr; // the display that is our child now
};

} // namespace engine
