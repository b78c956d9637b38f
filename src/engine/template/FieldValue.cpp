/*
 * Names the alternative a FieldValue currently holds, by using the variant's index to look up a
 * fixed table.
 */
#include "engine/template/FieldValue.h"

namespace engine {

const char* FieldValue::KindName() const {
    static constexpr const char* kNames[] = {"nothing", "bool",  "int",   "float",  "string",
                                             "Vector2", "Vector3", "Vector4", "Quaternion", "Color",
                                             "object",  "asset", "list",  "record"};
    // Checks only the count; the names must also follow FieldVariant's order.
    static_assert(std::size(kNames) == std::variant_size_v<FieldVariant>);
    return kNames[index()];
}

}  // namespace engine
