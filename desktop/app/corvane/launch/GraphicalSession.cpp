#include "GraphicalSession.h"

#include <corvane/support/UniqueFd.h>

#include <corvane/instance/LocalSocketAddress.h>
#include <corvane/sockets/SocketConnect.h>

#include <charconv>
#include <cstdlib>
#include <memory>
#include <netdb.h>
#include <string_view>
#include <sys/socket.h>

namespace corvane::GraphicalSession {

namespace {

constexpr std::chrono::milliseconds connectTime{1000};

// Connects to a local socket, at a path or (with a leading "@") in the abstract namespace.
bool unixSocketAnswers(std::string_view name) {
    const std::optional<LocalSocketAddress> local = LocalSocketAddress::of(name);
    if (!local)
        return false;
    const UniqueFd socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    return socket.isValid() && ::connect(socket.get(), local->get(), local->length) == 0;
}

// Connects to a TCP port of `host` (a name, as Xlib itself would look it up, or an address), giving
// each address it has up to the connect time.
bool tcpAnswers(const std::string& host, int port) {
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0)
        return false;
    const std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> addresses(found, &::freeaddrinfo);
    for (const addrinfo* address = found; address; address = address->ai_next) {
        const UniqueFd socket(::socket(address->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
        if (socket.isValid() &&
            connectWithin(socket.get(), address->ai_addr, address->ai_addrlen, connectTime))
            return true;
    }
    return false;
}

// DISPLAY is [host]:number[.screen]: a local server listens on /tmp/.X11-unix/X<number> (and its
// abstract twin), a remote or forwarded one on TCP port 6000 + number.
bool x11Answers(std::string_view display) {
    const std::size_t colon = display.rfind(':');
    if (colon == std::string_view::npos)
        return false;
    const std::string host(display.substr(0, colon));
    const std::string_view afterColon = display.substr(colon + 1);
    const std::string_view digits = afterColon.substr(0, afterColon.find('.'));
    int number = -1;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // The largest display a TCP port can carry; anything else is no display.
    if (error != std::errc{} || end != digits.data() + digits.size() || number < 0 || number > 65535 - 6000)
        return false;
    if (host.empty() || host == "unix") {
        const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
        return unixSocketAnswers(socket) || unixSocketAnswers('@' + socket);
    }
    return tcpAnswers(host, 6000 + number);
}

bool waylandAnswers(const std::string& display, const std::string& runtimeFolder) {
    return unixSocketAnswers(display.starts_with('/') ? display : runtimeFolder + '/' + display);
}

std::string variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

} // namespace

DisplayEnvironment DisplayEnvironment::ofThisProcess() {
    return {.waylandDisplay = variable("WAYLAND_DISPLAY"),
            .x11Display = variable("DISPLAY"),
            .runtimeFolder = variable("XDG_RUNTIME_DIR")};
}

bool answers(const DisplayEnvironment& environment) {
    if (!environment.waylandDisplay.empty() &&
        waylandAnswers(environment.waylandDisplay, environment.runtimeFolder))
        return true;
    return !environment.x11Display.empty() && x11Answers(environment.x11Display);
}

} // namespace corvane::GraphicalSession
