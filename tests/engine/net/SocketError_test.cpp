/*
 * Checks that errno values turn into the matching 10000-range socket codes and their names, for
 * example ECONNREFUSED into 10061 and "ConnectionRefused".
 */
#include "engine/net/SocketError.h"

#include <gtest/gtest.h>

#include <cerrno>

using namespace engine;

TEST(SocketError, ErrnoMapsToPlatformCodes) {
    struct Case {
        int err;
        int code;
        const char* name;
    };
    // The last row is the fallback: ENOENT has no socket counterpart here, so it must give -1 and
    // the general name "SocketError".
    const Case cases[] = {
        {EINTR, 10004, "Interrupted"},           {ECONNREFUSED, 10061, "ConnectionRefused"},
        {ECONNRESET, 10054, "ConnectionReset"},  {ETIMEDOUT, 10060, "TimedOut"},
        {EHOSTUNREACH, 10065, "HostUnreachable"}, {ENETUNREACH, 10051, "NetworkUnreachable"},
        {EADDRNOTAVAIL, 10049, "AddressNotAvailable"}, {EADDRINUSE, 10048, "AddressAlreadyInUse"},
        {ENOTCONN, 10057, "NotConnected"},       {EPIPE, 10058, "Shutdown"},
        {ENOENT, -1, "SocketError"},
    };
    for (const auto& c : cases) {
        const SocketError e = SocketError::FromErrno(c.err, "op");
        EXPECT_EQ(e.Code(), c.code) << c.err;
        EXPECT_STREQ(e.CodeName(), c.name) << c.err;
    }
}
