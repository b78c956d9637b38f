/*
 * Stream operators let failed comparisons print components, and two helpers compare positions and
 * rotations within a tolerance. The operators live in the engine namespace so that
 * argument-dependent lookup finds them from inside GoogleTest.
 */
#pragma once
// Approximate comparisons with readable failure output for the math tests.
#include <gtest/gtest.h>

#include <ostream>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {
inline std::ostream& operator<<(std::ostream& o, Vector3 v) { return o << "(" << v.x << ", " << v.y << ", " << v.z << ")"; }
inline std::ostream& operator<<(std::ostream& o, Vector2 v) { return o << "(" << v.x << ", " << v.y << ")"; }
inline std::ostream& operator<<(std::ostream& o, Quaternion q) {
    return o << "(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ")";
}
}  // namespace engine

inline testing::AssertionResult Near(engine::Vector3 a, engine::Vector3 b, float tol = 1e-4f) {
    // A NaN component makes this comparison false, so it is reported as a failure.
    if (engine::Vector3::Distance(a, b) <= tol) return testing::AssertionSuccess();
    return testing::AssertionFailure() << a << " vs " << b;
}

// Same rotation (q and -q are the same rotation).
inline testing::AssertionResult SameRotation(engine::Quaternion a, engine::Quaternion b, float tol = 1e-4f) {
    // For unit quaternions this is the cosine of half the angle between them, so the default
    // tolerance accepts about 1.6 degrees. Longer inputs would inflate it and could pass wrongly.
    float d = engine::Quaternion::Dot(a, b);
    if ((d < 0 ? -d : d) >= 1.0f - tol) return testing::AssertionSuccess();
    return testing::AssertionFailure() << a << " vs " << b;
}
