#pragma once
// The UI pass of a rendered frame: the UI tree in drawing order, then the behaviours' onGUI
// paint hooks (through Gui). Fills a DrawList2D, so it runs and can be checked without a GPU.
#include "platform/core/Scene.h"
#include "platform/render/DrawList2D.h"

namespace arc {

void paintUi(Scene& scene, DrawList2D& out, Vec2 screenSize);

}  // namespace arc
