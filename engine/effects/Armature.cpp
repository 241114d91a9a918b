/*
 * Builds a tree of bone nodes from shared armature data and drives its animation. create() finds
 * the data by name and initWithData() makes the bones, links them and then creates the player,
 * which update() relies on. Entering the scene schedules that update.
 */
#include "engine/effects/Armature.h"

#include "engine/base/Log.h"
#include "engine/effects/ArmatureDataCache.h"

namespace engine {

Armature* Armature::create(const std::string& name) {
    std::shared_ptr<const ArmatureData> data = ArmatureDataCache::instance().armatureData(name);
    if (!data) {
        log("Armature: no armature named \"%s\" in the armature data cache", name.c_str());
        return nullptr;
    }
    return createWith(new Armature, [&](Armature* a) { return a->initWithData(data); });
}

Armature::~Armature() = default;

bool Armature::initWithData(std::shared_ptr<const ArmatureData> data) {
    if (!Node::init()) return false;
    data_ = std::move(data);
    setName(data_->name);
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    for (const BoneData& boneData : data_->bones) {
        Bone* b = Bone::create(boneData);
        if (!b) return false;
        bones_.push_back(b);
        b->retain(); // until it has its parent below
    }
    // Linking waits until all bones exist, because a bone may be listed before its parent. bones_
    // and data_->bones share their indices.
    for (std::size_t i = 0; i < bones_.size(); ++i) {
        const BoneData& boneData = data_->bones[i];
        Bone* parentBone = bone(boneData.parent);
        if (parentBone) {
            // File z-orders are absolute, child z-orders relative: 7 under a parent at 5 gives 2.
            parentBone->addChild(bones_[i], boneData.z - parentBone->data().z);
        } else {
            // Taken for an empty parent name and for one that matches no bone.
            addChild(bones_[i], boneData.z);
        }
    }
    for (Bone* b : bones_) b->release();
    animation_ = ArmatureAnimation::create(this);
    return true;
}

Bone* Armature::bone(const std::string& name) const {
    if (name.empty()) return nullptr;
    for (Bone* b : bones_)
        if (b->boneName() == name) return b;
    return nullptr;
}

void Armature::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void Armature::update(float dt) { animation_->update(dt); }

} // namespace engine
