#include "LocalSocketAddress.h"

#include <cstddef>
#include <cstring>

namespace corvane {

std::optional<LocalSocketAddress> LocalSocketAddress::of(std::string_view name) {
    LocalSocketAddress local;
    local.address.sun_family = AF_UNIX;
    // An abstract name begins with a zero byte where the "@" stands.
    const bool abstract = name.starts_with('@');
    // A path keeps room for its ending zero byte; an abstract name is counted by its length alone.
    if (name.empty() || name.size() >= sizeof local.address.sun_path)
        return std::nullopt;
    std::memcpy(local.address.sun_path, name.data(), name.size());
    if (abstract)
        local.address.sun_path[0] = '\0';
    local.length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + name.size());
    return local;
}

} // namespace corvane
