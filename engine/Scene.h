// The root of a tree the Director runs: a node of the design size, anchored at (0, 0).
#pragma once

#include "engine/Node.h"

namespace engine {

class Scene : public Node {
    ENGINE_REF_FACTORY_FRIEND;

public:
    static RefPtr<Scene> create();
    // Sets the content size to the design size.
    bool init() override;

protected:
    Scene() = default;
};

}  // namespace engine
