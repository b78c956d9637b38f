/*
 * Holds one process-wide reachability value in an atomic and converts such values to and from
 * text. Get, Set and Reset work on that value alone, while Name and Parse are pure conversions.
 * Parse compares against the strings Name returns, so the two cannot drift apart.
 */
#include "engine/net/Reachability.h"

#include <atomic>
#include <cstdlib>
#include <strings.h>

namespace engine {

namespace {
std::atomic<NetworkReachability> gValue{NetworkReachability::ReachableViaLocalAreaNetwork};

constexpr NetworkReachability kAll[] = {NetworkReachability::NotReachable,
                                        NetworkReachability::ReachableViaCarrierDataNetwork,
                                        NetworkReachability::ReachableViaLocalAreaNetwork};
}  // namespace

// Relaxed order is enough because the value stands alone: no other data is published through it.
NetworkReachability Reachability::Get() { return gValue.load(std::memory_order_relaxed); }
void Reachability::Set(NetworkReachability value) { gValue.store(value, std::memory_order_relaxed); }
void Reachability::Reset() { Set(NetworkReachability::ReachableViaLocalAreaNetwork); }

const char* Reachability::Name(NetworkReachability value) {
    switch (value) {
        case NetworkReachability::NotReachable: return "NotReachable";
        case NetworkReachability::ReachableViaCarrierDataNetwork: return "ReachableViaCarrierDataNetwork";
        case NetworkReachability::ReachableViaLocalAreaNetwork: return "ReachableViaLocalAreaNetwork";
    }
    // Reached only by a number cast to the enum from outside 0..2.
    return "NotReachable";
}

bool Reachability::Parse(const char* text, NetworkReachability& out) {
    // Empty text must stop here: strtol would convert nothing, leave end at the terminator and
    // yield 0, which would pass as NotReachable.
    if (!text || !*text) return false;
    for (NetworkReachability v : kAll) {
        if (strcasecmp(text, Name(v)) == 0) {
            out = v;
            return true;
        }
    }
    char* end = nullptr;
    const long n = std::strtol(text, &end, 10);
    // The whole text must be consumed: "2" gives ReachableViaLocalAreaNetwork, while "2x" and "3"
    // are refused. On every refusal out keeps its old value.
    if (*end != '\0' || n < 0 || n > 2) return false;
    out = static_cast<NetworkReachability>(n);
    return true;
}

}  // namespace engine
