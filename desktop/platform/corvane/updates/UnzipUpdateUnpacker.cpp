#include "UnzipUpdateUnpacker.h"

#include <corvane/process/Unzip.h>

#include <QStringList>

namespace corvane {

using namespace Qt::Literals::StringLiterals;

UnzipUpdateUnpacker::UnzipUpdateUnpacker(QString unzip)
    : m_unzip(std::move(unzip)) {}

QCoro::Task<std::expected<void, QString>> UnzipUpdateUnpacker::unpack(QString archive, QString into) {
    // -q silences unzip's listing and -d names the destination folder. runUnzip is given a
    // five-minute limit, and its success or error text is passed back unchanged.
    const QStringList arguments{u"-q"_s, archive, u"-d"_s, into};
    QCoro::Task<std::expected<void, QString>> unpacking =
        runUnzip(m_unzip, arguments, std::chrono::minutes(5));
    co_return co_await std::move(unpacking);
}

} // namespace corvane
