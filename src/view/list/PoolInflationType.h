#pragma once
// PoolInflationType: how a ResourceManager pool grows when fewer than two objects are idle.
//   INCREMENT (0)  by one object;
//   DOUBLE (1)     by as many objects as the pool has made in total (idle plus in use).
#include "engine/template/FieldInfo.h"

namespace host {

enum class PoolInflationType { INCREMENT = 0, DOUBLE = 1 };

// The names templates and scripts use for the values.
const engine::EnumNames& PoolInflationTypeNames();

}  // namespace host
