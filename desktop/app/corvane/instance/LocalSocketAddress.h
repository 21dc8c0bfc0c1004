#pragma once

#include <optional>
#include <string_view>
#include <sys/socket.h>
#include <sys/un.h>

namespace corvane {

// The address of a local (Unix) socket: at a path, or, with a leading "@", in the abstract namespace.
struct LocalSocketAddress {
    sockaddr_un address{};
    socklen_t length = 0;

    // None for an empty name or one too long for a socket address. The name is in the file system's
    // encoding (QFile::encodeName).
    static std::optional<LocalSocketAddress> of(std::string_view name);
    const sockaddr* get() const { return reinterpret_cast<const sockaddr*>(&address); }
};

} // namespace corvane
