/*
 * Sets TZ if unset, then makes the C library read it.
 */
#include "engine/platform/TimeZone.h"

#include <cstdlib>
#include <ctime>

namespace engine {

void TimeZone::PinLocal() {
    ::setenv("TZ", ":/etc/localtime", 0);
    ::tzset();
}

}  // namespace engine
