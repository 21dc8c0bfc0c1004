/*
 * POSIX descriptor helpers that report failure as errno: creating a new file with an exact mode,
 * and writing a whole buffer.
 */
#include "FileDescriptors.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvane {

std::expected<UniqueFd, int> createExclusiveFile(const QString& path, unsigned mode) {
    const QByteArray encoded = QFile::encodeName(path);
    // O_EXCL with O_CREAT fails on anything already at the path, O_NOFOLLOW refuses a link as the
    // last component, and O_CLOEXEC keeps the descriptor out of spawned processes.
    UniqueFd file(::open(encoded.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode));
    if (!file.isValid())
        return std::unexpected(errno);
    // The umask may have taken bits away; the mode asked for is the mode the file gets.
    if (::fchmod(file.get(), mode) != 0)
        return std::unexpected(errno);
    return file;
}

std::expected<void, int> writeAll(int fd, QByteArrayView bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        // write may accept fewer bytes than asked; the next pass resumes at done, and an
        // interrupted call is retried.
        const ssize_t wrote = ::write(fd, bytes.data() + done, static_cast<size_t>(bytes.size() - done));
        if (wrote < 0) {
            if (errno == EINTR)
                continue;
            return std::unexpected(errno);
        }
        done += wrote;
    }
    return {};
}

} // namespace corvane
