#pragma once
// The arithmetic every vector value type shows scripts: + - with vectors, * / by a number (on
// either side for *), unary minus, and == by the type's own comparison.
#include "script/lua/ClassBuilder.h"

namespace host::bind {

template <class V>
script::ClassBuilder<V>& VectorOperators(script::ClassBuilder<V>& b) {
    return b.Meta("__add", [](const V& x, const V& y) { return x + y; })
        .Meta("__sub", [](const V& x, const V& y) { return x - y; })
        .Meta("__mul", [](const V& x, float s) { return x * s; }, [](float s, const V& x) { return s * x; })
        .Meta("__div", [](const V& x, float s) { return x / s; })
        .Meta("__unm", [](const V& x) { return -x; })
        .Equality();
}

}  // namespace host::bind
