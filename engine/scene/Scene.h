#pragma once
#include "engine/scene/Node.h"

namespace engine {

/// The root of a tree the director runs. It covers the design area: content size = design
/// size, position = its bottom-left corner.
class Scene : public Node {
public:
    /// A new, empty, autoreleased scene.
    static Scene* create();

protected:
    Scene();
};

} // namespace engine
