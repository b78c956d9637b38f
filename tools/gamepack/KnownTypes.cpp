#include "KnownTypes.h"

#include "boot/AllTypes.h"

namespace gamepack {

void RegisterKnownTypes() {
    // Exactly the set gamehost registers, so a package that builds also loads.
    host::RegisterAllTypes();
}

}  // namespace gamepack
