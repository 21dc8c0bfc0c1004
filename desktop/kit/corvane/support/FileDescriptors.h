#pragma once

#include <corvane/support/UniqueFd.h>

#include <QByteArrayView>
#include <QString>

#include <expected>

namespace corvane {

// A new file opened for writing with exactly `mode`, failing (with errno) if anything is at `path`.
std::expected<UniqueFd, int> createExclusiveFile(const QString& path, unsigned mode);

// Writes every byte, carrying on after partial writes and retrying interrupted ones. Fails with errno.
std::expected<void, int> writeAll(int fd, QByteArrayView bytes);

} // namespace corvane
