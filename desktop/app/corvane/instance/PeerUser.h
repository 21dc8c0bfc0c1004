#pragma once

namespace corvane {

// Whether the process at the other end of the connected local socket `descriptor` runs as this user.
bool peerIsThisUser(int descriptor);

} // namespace corvane
