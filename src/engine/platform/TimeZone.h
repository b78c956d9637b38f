#pragma once
// TimeZone: process start-up setting for local-time conversions.
//
// With TZ unset, glibc checks /etc/localtime again on every local-time conversion; opening a
// bundle converts each archive entry's time, so a bundle of a thousand entries made a
// thousand file checks. PinLocal names the system zone file once (TZ=":/etc/localtime"),
// which makes later conversions a cached lookup; a TZ already set is left as it is.
// Call it at the start of main, before any other thread runs (it changes the environment).
namespace engine {

class TimeZone {
public:
    static void PinLocal();
};

}  // namespace engine
