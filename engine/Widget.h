// The base of the engine's UI widgets (pages of a page view, rich-text lines): a node anchored at
// its centre, (0.5, 0.5), so buttons and pages are placed by their middle. Plain nodes serve as pages too;
// this class exists so that page-like game classes have a widget to derive from.
// Lifetime as every node; main thread only.
#pragma once

#include "engine/Node.h"

namespace engine {

class Widget : public Node {
    ENGINE_REF_FACTORY_FRIEND;

public:
    static RefPtr<Widget> create();

protected:
    Widget() { setAnchorPoint(Vec2(0.5f, 0.5f)); }
};

inline RefPtr<Widget> Widget::create() {
    auto widget = makeRef<Widget>();
    return widget->init() ? widget : nullptr;
}

}  // namespace engine
