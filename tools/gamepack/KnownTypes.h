#pragma once
// RegisterKnownTypes: every component type a template or scene may name, so the build checks
// content against the same tables the game loads it with. Each layer that defines
// template-visible components adds its registration call here. Idempotent.
namespace gamepack {

void RegisterKnownTypes();

}  // namespace gamepack
