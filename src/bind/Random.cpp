#include "engine/math/Random.h"

#include "bind/BindSupport.h"
#include "bind/Bindings.h"

namespace host::bind {
namespace {
struct RandomTag;
}

// The engine's seeded source: a run on the virtual clock draws the same numbers every time.
void Random(lua_State* L) {
    using R = engine::Random;
    script::ClassBuilder<StaticClass<RandomTag>>(L, "Random")
        .StaticReadOnly("value", [] { return R::Value(); })
        .StaticReadOnly("seed", [] { return static_cast<lua_Integer>(R::Seed()); })
        .Static("InitState", [](lua_Integer seed) { R::InitState(static_cast<std::uint32_t>(seed)); })
        .Static("Range", [](int min, int max) { return R::Range(min, max); },
                [](float min, float max) { return R::Range(min, max); });
}

}  // namespace host::bind
