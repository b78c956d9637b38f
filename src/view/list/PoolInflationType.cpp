/*
 * Builds the name table on first use; its numbers must match the enum's values.
 */
#include "view/list/PoolInflationType.h"

namespace host {

const engine::EnumNames& PoolInflationTypeNames() {
    static const engine::EnumNames names{{"INCREMENT", 0}, {"DOUBLE", 1}};
    return names;
}

}  // namespace host
