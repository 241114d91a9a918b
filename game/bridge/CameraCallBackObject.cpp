/*
 * Receives the host camera's answer and hands the new picture to the main menu.
 * `JNICommon::showCamera` registers the `shared()` object as receiver, and the answer arrives in
 * `sendCameraResult`, which looks for the menu among the running scene's direct children.
 */
#include "game/bridge/CameraCallBackObject.h"

#include <string>

#include "engine/base/Log.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "game/audio/VXAudio.h"
#include "game/bridge/JNICommon.h"
#include "game/screens/MainMenuDelegate.h"

namespace game {

CameraCallBackObject* CameraCallBackObject::shared() {
    static CameraCallBackObject* receiver = new CameraCallBackObject; // lives as long as the process
    return receiver;
}

void CameraCallBackObject::sendCameraResult(int tag, const char* path) {
    engine::log("CameraCallBackObject::sendCameraResult  tag = %d", tag);
    if (tag != JNICommon::kCameraTag) return;
    // A std::string cannot be built from a null pointer, so a null path becomes an empty one.
    const std::string file = path ? path : "";
    // A new picture at the same path must be read from the file again.
    engine::TextureCache::instance().removeTextureForKey(file);
    engine::Scene* scene = engine::Director::instance().runningScene();
    if (!scene) return;
    for (engine::Node* child : scene->children()) {
        if (!child) return;
        auto* delegate = dynamic_cast<MainMenuDelegate*>(child);
        if (!delegate) continue;
        // The sprite is made only once a delegate is found, so no picture is loaded when the menu
        // is not showing.
        engine::Sprite* sprite = engine::Sprite::create(file);
        if (!sprite) {
            engine::log("CameraCallBackObject: no picture at '%s'", file.c_str());
            return;
        }
        delegate->callBackForMagicOK(sprite);
        VXAudio::sound.play("Common:popup");
        return;
    }
}

} // namespace game
