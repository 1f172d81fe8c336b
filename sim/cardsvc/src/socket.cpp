// Whole-buffer transfers on the card channel's stream socket.
#include "detail.h"

#include <cerrno>
#include <poll.h>
#include <sys/socket.h>

namespace cardsvc::detail {

bool SendAll(int fd, const std::uint8_t* p, std::size_t n) {
    while (n) {
        ssize_t r = ::send(fd, p, n, MSG_NOSIGNAL);
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            return false;
        p += r;
        n -= static_cast<std::size_t>(r);
    }
    return true;
}

bool RecvAll(int fd, std::uint8_t* p, std::size_t n, int timeoutMs) {
    while (n) {
        if (timeoutMs >= 0) {
            pollfd pfd{fd, POLLIN, 0};
            int ready = ::poll(&pfd, 1, timeoutMs);
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready <= 0)
                return false;
        }
        ssize_t r = ::recv(fd, p, n, 0);
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            return false;
        p += r;
        n -= static_cast<std::size_t>(r);
    }
    return true;
}

} // namespace cardsvc::detail
