#include "SocketConnect.h"

#include <algorithm>
#include <cerrno>
#include <limits>
#include <poll.h>

namespace corvane {

bool connectWithin(int socket, const sockaddr* address, socklen_t length, std::chrono::milliseconds limit) {
    if (::connect(socket, address, length) == 0)
        return true;
    // EAGAIN: a local listener whose queue is full, for a socket that does not block.
    if (errno != EINPROGRESS && errno != EINTR && errno != EAGAIN)
        return false;
    using Clock = std::chrono::steady_clock;
    const bool forever = limit == std::chrono::milliseconds::max();
    const Clock::time_point deadline = forever ? Clock::time_point::max() : Clock::now() + limit;
    // Milliseconds left for poll, -1 being as long as it takes.
    const auto remaining = [&] {
        if (forever)
            return -1;
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        return static_cast<int>(std::clamp<decltype(left)>(left, 0, std::numeric_limits<int>::max()));
    };
    pollfd finished{.fd = socket, .events = POLLOUT, .revents = 0};
    int ready = 0;
    while ((ready = ::poll(&finished, 1, remaining())) < 0 && errno == EINTR) {
    }
    int error = 0;
    socklen_t size = sizeof error;
    return ready == 1 && ::getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
}

} // namespace corvane
