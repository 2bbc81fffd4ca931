#pragma once
// Lets input scripts press a UI control by its node name: the centre of the named control on
// the screen. Among nodes of that name, a pressable button wins over a plain rectangle.
#include <string>

#include "platform/math/Math.h"

namespace arc {

class Engine;

bool locateUiControl(Engine& engine, const std::string& name, Vec2& screenCentre);
void installUiControlLocator();

}  // namespace arc
