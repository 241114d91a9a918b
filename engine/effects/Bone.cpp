/*
 * Builds a bone node from its data and switches which of its display nodes hangs under it. The
 * slots in displays_ keep their nodes alive while hidden; shown_ points at the one attached now.
 * changeDisplay filters out requests that change nothing, and showDisplay does the detaching and
 * attaching. Poses are combined with the rest values in data_, not with the previous pose, so
 * repeated poses do not add up.
 */
#include "engine/effects/Bone.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/nodes/Sprite.h"

namespace engine {

Bone* Bone::create(const BoneData& data) {
    return createWith(new Bone, [&](Bone* b) { return b->initWithData(data); });
}

Bone::~Bone() = default;

bool Bone::initWithData(const BoneData& data) {
    if (!Node::init()) return false;
    data_ = data;
    setName(data.name);
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    for (const DisplayData& d : data.displays) {
        // A picture the armature file names is an asset: a full path would reach any file.
        const bool usable = !d.image.empty() && !FileUtils::instance().fullPathForAssetName(d.image).empty();
        Node* display = usable ? Sprite::create(d.image) : nullptr;
        if (!display) {
            if (!d.image.empty()) log("Bone %s: display %s cannot be loaded; it shows nothing", data.name.c_str(), d.image.c_str());
            // An empty node fills the slot, so later displays keep the indices that the key frames
            // use.
            display = Node::create();
        }
        display->setAnchorPoint({d.anchorX, d.anchorY});
        displays_.emplace_back(display);
    }
    resetToRest();
    changeDisplay(0);
    return true;
}

Node* Bone::displayNode() const { return shown_; }

void Bone::changeDisplay(int index) {
    // With two displays, index 5 becomes -1 and hides the bone.
    if (index < 0 || index >= displayCount()) index = -1;
    if (index == displayIndex_) return;
    showDisplay(index);
}

void Bone::showDisplay(int index) {
    if (shown_) {
        // Keep its actions: the display may show again later.
        removeChild(shown_, false);
        shown_ = nullptr;
    }
    displayIndex_ = index;
    if (index < 0) return;
    Node* display = displays_[std::size_t(index)].get();
    if (!display) return;
    if (display->parent()) {
        log("Bone %s: display %d already has a parent; it is not shown", data_.name.c_str(), index);
        return;
    }
    addChild(display, 0);
    shown_ = display;
}

void Bone::addDisplay(Node* node, int index) {
    if (!node) {
        log("Bone %s: a null display is refused", data_.name.c_str());
        return;
    }
    if (index < 0 || index >= displayCount()) {
        index = displayCount();
        displays_.emplace_back(node);
    } else {
        // A replaced node that is showing stays attached as a child until showDisplay removes it
        // below.
        displays_[std::size_t(index)] = node;
    }
    // Calls showDisplay directly because changeDisplay would return early for an unchanged index.
    // An appended slot cannot match here, so it waits for a changeDisplay.
    if (index == displayIndex_) showDisplay(index);
}

void Bone::applyPose(const FrameData& pose, bool withDisplay) {
    pose_ = pose;
    setPosition(data_.x + pose.x, data_.y + pose.y);
    setRotation(data_.rotation + pose.rotation);
    setScale(data_.scaleX * pose.scaleX, data_.scaleY * pose.scaleY);
    setOpacity(uint8_t(std::lround(std::clamp(pose.opacity, 0.0f, 255.0f))));
    if (withDisplay) changeDisplay(pose.display);
}

void Bone::resetToRest() {
    FrameData rest;
    // Carries the current index into pose_, so the stored pose still names the display in use.
    rest.display = displayIndex_;
    applyPose(rest, false);
}

} // namespace engine
