#include "SocketConnect.h"

#include <algorithm>
#include <cerrno>
#include <limits>
#include <poll.h>

namespace corvane {

bool readyBefore(int descriptor, short events, std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0)
            return false;
        pollfd waited{.fd = descriptor, .events = events, .revents = 0};
        const int result = ::poll(
            &waited, 1, static_cast<int>(std::min<decltype(left)>(left, std::numeric_limits<int>::max())));
        if (result < 0 && errno == EINTR)
            continue;
        return result == 1;
    }
}

bool connectWithin(int socket, const sockaddr* address, socklen_t length, std::chrono::milliseconds limit) {
    if (::connect(socket, address, length) == 0)
        return true;
    // EAGAIN: a local listener whose queue is full, for a socket that does not block.
    if (errno != EINPROGRESS && errno != EINTR && errno != EAGAIN)
        return false;
    // As long as it takes: the furthest deadline the clock can hold.
    const auto deadline = limit == std::chrono::milliseconds::max()
                              ? std::chrono::steady_clock::time_point::max()
                              : std::chrono::steady_clock::now() + limit;
    int error = 0;
    socklen_t size = sizeof error;
    return readyBefore(socket, POLLOUT, deadline) &&
           ::getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
}

} // namespace corvane
