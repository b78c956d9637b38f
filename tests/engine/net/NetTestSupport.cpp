#include "NetTestSupport.h"

#include <poll.h>
#include <sys/socket.h>

namespace nettest {

std::string ReadRequestHead(int fd, int timeoutMs) {
    std::string head;
    char c;
    while (head.find("\r\n\r\n") == std::string::npos) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, timeoutMs) != 1) return {};
        if (::recv(fd, &c, 1, 0) != 1) return {};
        head += c;
    }
    return head;
}

}  // namespace nettest
