#pragma once
// BindCustom: the registration list of the game's own classes, in the order scripts expect
// them (bases before derived classes). GetBindList() always has one slot per class; a slot
// whose class has not been built yet holds an empty function, which Registration skips, and
// Entries() names it so tools and tests can tell which ones are still missing.
// Threading: main thread.
#include <string>
#include <vector>

#include "script/lua/Registration.h"

namespace host {

class BindCustom {
public:
    struct Entry {
        std::string name;  // the class's script-visible name
        script::Registration::BindFunction fn;  // empty while the class does not exist
    };
    static std::vector<Entry> Entries();
    static script::Registration::BindList GetBindList();
};

}  // namespace host
