#pragma once
// Light: a light source as state only (nothing is lit headless). Main thread only.
#include "engine/core/Component.h"
#include "engine/math/Color.h"

namespace engine {

// The numbers are part of the script-visible contract.
enum class LightType { Spot = 0, Directional = 1, Point = 2, Area = 3 };
enum class LightShadows { None = 0, Hard = 1, Soft = 2 };

class Light : public Component {
public:
    LightType type = LightType::Point;
    Color color = Color::white();
    float intensity = 1;
    float range = 10;
    float spotAngle = 30;
    LightShadows shadows = LightShadows::None;
    float shadowStrength = 1;
    int cullingMask = -1;

    Light() = default;
    const char* TypeName() const override { return "Light"; }
};

}  // namespace engine
