#pragma once
// The receiver of the host camera's answer.
#include "engine/base/Ref.h"

namespace game {

/// One for the process, made by the first camera request and never freed; registered with the
/// bridge as the receiver of the camera's answer.
class CameraCallBackObject : public engine::Ref {
public:
    ~CameraCallBackObject() override = default;

    /// The process's receiver, made on first call.
    static CameraCallBackObject* shared();

    /// The camera's picture at `path` (tag 9001): drops the texture cached for the path, gives a
    /// sprite of the new picture to the first child of the running scene that is a
    /// MainMenuDelegate and plays "Common:popup". Other tags only write the log line.
    void sendCameraResult(int tag, const char* path);
};

} // namespace game
