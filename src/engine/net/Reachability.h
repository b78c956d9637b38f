#pragma once
// Reachability: how the device reaches the network, as the platform reports it. The host has
// no radio to ask, so the value is a setting: a local-area network unless a test or a host
// option says otherwise. Safe from any thread.
namespace engine {

// The numbers are part of the script-visible contract.
enum class NetworkReachability {
    NotReachable = 0,
    ReachableViaCarrierDataNetwork = 1,
    ReachableViaLocalAreaNetwork = 2,
};

class Reachability {
public:
    static NetworkReachability Get();
    static void Set(NetworkReachability value);
    // Back to ReachableViaLocalAreaNetwork (tests).
    static void Reset();
    // "NotReachable", "ReachableViaCarrierDataNetwork", "ReachableViaLocalAreaNetwork".
    static const char* Name(NetworkReachability value);
    // Parses one of those names, case-insensitively, or the number; false when unknown.
    static bool Parse(const char* text, NetworkReachability& out);
};

}  // namespace engine
