/*
 * Compares the user id the kernel reports for a socket's peer with this process's own.
 */
#include "PeerUser.h"

#include <sys/socket.h>
#include <unistd.h>

namespace corvane {

bool peerIsThisUser(int descriptor) {
    ucred peer{};
    socklen_t size = sizeof peer;
    return descriptor >= 0 && ::getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 &&
           peer.uid == ::getuid();
}

} // namespace corvane
