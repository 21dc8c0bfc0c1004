/*
 * Mints, parses and writes out the local admin secret, held as a lower-case hex string of
 * hexLength characters. mint fills hexLength/2 bytes from getrandom and hex-encodes them. fromHex
 * accepts only text of that same shape. handoverLine wraps the hex in a one-line JSON object, and
 * writeHexForSmoke writes the bare hex to a new owner-only file.
 */
#include "LocalAdminSecret.h"

#include <corvane/support/FileDescriptors.h>

#include <QDebug>
#include <QDir>
#include <QFileInfo>

#include <array>
#include <cerrno>
#include <cstring>
#include <sys/random.h>

namespace corvane {

LocalAdminSecret::LocalAdminSecret(QString hex)
    : m_hex(std::move(hex)) {}

std::expected<LocalAdminSecret, LocalAdminSecret::MintError> LocalAdminSecret::mint() {
    // Half as many bytes as hex characters, since toHex gives two characters per byte.
    std::array<unsigned char, hexLength / 2> bytes{};
    std::size_t filled = 0;
    // getrandom may return fewer bytes than asked, so the loop carries on from where the last call
    // stopped.
    while (filled < bytes.size()) {
        const ssize_t got = ::getrandom(bytes.data() + filled, bytes.size() - filled, 0);
        // An interrupted call is retried; any other error, or a return of zero, gives up with
        // randomnessUnavailable.
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return std::unexpected(MintError::randomnessUnavailable);
        filled += static_cast<std::size_t>(got);
    }
    const QByteArray raw(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    return LocalAdminSecret(QString::fromLatin1(raw.toHex()));
}

std::optional<LocalAdminSecret> LocalAdminSecret::fromHex(const QString& hex) {
    // Upper-case digits are refused, since mint's toHex only yields lower case, so only text
    // shaped like mint's output is accepted.
    if (hex.size() != hexLength)
        return std::nullopt;
    for (const QChar c : hex) {
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f')))
            return std::nullopt;
    }
    return LocalAdminSecret(hex);
}

QByteArray LocalAdminSecret::handoverLine() const {
    // The hex holds only 0-9 and a-f, so it needs no JSON escaping; the newline ends the line.
    return QByteArrayLiteral("{\"adminSecret\":\"") + m_hex.toLatin1() + QByteArrayLiteral("\"}\n");
}

std::expected<void, QString> LocalAdminSecret::writeHexForSmoke(const QString& path) const {
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        return std::unexpected(QStringLiteral("could not create the folder %1").arg(folder));
    // Clears whatever is at the path first, because createExclusiveFile fails when anything exists
    // there; a failed removal surfaces as that failure.
    QFile::remove(path);
    // Created owner-only from the first moment; never opened over an existing file or link.
    auto file = createExclusiveFile(path, 0600);
    if (!file)
        return std::unexpected(QString::fromLocal8Bit(std::strerror(file.error())));
    if (const auto written = writeAll(file->get(), m_hex.toLatin1()); !written)
        return std::unexpected(QString::fromLocal8Bit(std::strerror(written.error())));
    return {};
}

QDebug operator<<(QDebug debug, const LocalAdminSecret& secret) {
    const QDebugStateSaver saver(debug);
    debug.noquote().nospace() << secret.toString();
    return debug;
}

} // namespace corvane
