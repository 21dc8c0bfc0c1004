/*
 * Fetches over HTTP through one QNetworkAccessManager, made the first time it is needed. read
 * gathers a whole response in memory, up to maxDocumentBytes. download streams into "<to>.part"
 * under a length limit and renames it onto `to`. Both run through transfer(), which hands each
 * chunk to a callback and aborts on a non-200 status, a refused chunk or a stall. It turns the
 * outcome into an error string. get() records each reply in a QPointer, so stopTransfers can abort
 * those still alive.
 */
#include "NetworkFileFetcher.h"

#include <corvane/support/RemovePath.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>
#include <qcorosignal.h>

#include <memory>

namespace corvane {

using namespace Qt::Literals::StringLiterals;

namespace {

// Replies are freed with deleteLater, so deletion waits for the event loop instead of happening
// while a reply may still be emitting.
struct DeleteLater {
    void operator()(QObject* object) const { object->deleteLater(); }
};
using Reply = std::unique_ptr<QNetworkReply, DeleteLater>;

// Carries one transfer to its end: each chunk goes to `take`, which answers false to stop it; a
// transfer that goes `stallLimit` without a byte is stopped too. Answers why it failed, if it did.
QCoro::Task<std::expected<void, QString>> transfer(QNetworkReply* reply, std::chrono::milliseconds stallLimit,
                                                   std::function<bool(const QByteArray&)> take) {
    // The lambdas capture these frame locals by reference. Both connections use `stall` as their
    // context, so they are cut when stall is destroyed with the frame.
    bool stalled = false;
    QString refused;
    QTimer stall;
    stall.setSingleShot(true);
    QObject::connect(&stall, &QTimer::timeout, &stall, [&] {
        stalled = true;
        // The abort is queued, so it runs from the event loop after this handler returns.
        QMetaObject::invokeMethod(reply, &QNetworkReply::abort, Qt::QueuedConnection);
    });
    QObject::connect(reply, &QNetworkReply::readyRead, &stall, [&] {
        // Each chunk restarts the timer, so the limit measures silence, not total time.
        stall.start(stallLimit);
        if (!refused.isEmpty())
            return;
        // A 404 page, for example, is refused on its first chunk and never reaches take.
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status != 200)
            refused = u"The server answered %1."_s.arg(status);
        else if (!take(reply->readAll()))
            refused = u"The transfer was stopped."_s;
        if (!refused.isEmpty())
            QMetaObject::invokeMethod(reply, &QNetworkReply::abort, Qt::QueuedConnection);
    });
    stall.start(stallLimit);
    // A reply that has already finished will not emit finished again, so awaiting it would hang.
    if (!reply->isFinished())
        co_await qCoro(reply, &QNetworkReply::finished);
    stall.stop();
    // The stall and the refusal are checked before reply->error(); each caused an abort whose
    // cancel error would otherwise hide the real reason.
    if (stalled)
        co_return std::unexpected(u"Nothing arrived for %1 seconds."_s.arg(stallLimit.count() / 1000.0));
    if (!refused.isEmpty())
        co_return std::unexpected(refused);
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError)
        co_return std::unexpected(reply->errorString());
    if (status != 200)
        co_return std::unexpected(u"The server answered %1."_s.arg(status));
    // Bytes that arrived without a readyRead still go through take; with nothing left, take sees
    // an empty chunk.
    if (!take(reply->readAll()))
        co_return std::unexpected(u"The transfer was stopped."_s);
    co_return std::expected<void, QString>{};
}

QNetworkRequest requestFor(const QUrl& url) {
    QNetworkRequest request(url);
    // Redirects are followed, but never from https to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    // AlwaysNetwork and the missing cache together mean every fetch goes to the server.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    return request;
}

} // namespace

NetworkFileFetcher::NetworkFileFetcher(std::chrono::milliseconds stallLimit)
    : m_stallLimit(stallLimit) {}

QNetworkReply* NetworkFileFetcher::get(const QUrl& url) {
    if (!m_manager) {
        // The manager is a child of the application, and the QPointer notices if it is deleted.
        m_manager = new QNetworkAccessManager(QCoreApplication::instance());
        m_manager->setCache(nullptr);
    }
    // Entries for replies already deleted are dropped, so the list does not grow with every fetch.
    m_replies.removeAll(nullptr);
    QNetworkReply* reply = m_manager->get(requestFor(url));
    m_replies.append(reply);
    return reply;
}

void NetworkFileFetcher::stopTransfers() {
    for (const QPointer<QNetworkReply>& reply : std::as_const(m_replies))
        if (reply)
            reply->abort();
    m_replies.clear();
}

QCoro::Task<std::expected<FetchedDocument, QString>> NetworkFileFetcher::read(QUrl from) {
    const Reply reply(get(from));
    FetchedDocument document;
    const auto take = [&document](const QByteArray& bytes) {
        document.content += bytes;
        // The size check follows the append, so the chunk that crosses 32 MiB is refused; a
        // document of exactly 32 MiB passes.
        return document.content.size() <= maxDocumentBytes;
    };
    // Made apart from the co_await: GCC 12 mishandles temporaries built inside one.
    QCoro::Task<std::expected<void, QString>> transferring = transfer(reply.get(), m_stallLimit, take);
    const std::expected<void, QString> done = co_await std::move(transferring);
    if (!done)
        co_return std::unexpected(done.error());
    co_return document;
}

QCoro::Task<std::expected<void, QString>>
NetworkFileFetcher::download(QUrl from, QString to, qint64 declaredLength, DownloadProgress progress) {
    // A little over the declared length (a publisher rounding, say), and never past the cap.
    const qint64 limit = declaredLength > 0
                             ? std::min(declaredLength + declaredLength / 100 + 64 * 1024, maxFileBytes)
                             : maxFileBytes;
    if (!QDir().mkpath(QFileInfo(to).absolutePath()))
        co_return std::unexpected(u"Could not make the folder for %1."_s.arg(to));
    // Written beside the destination and moved there whole: a stopped download leaves nothing at `to`.
    QFile part(to + u".part"_s);
    // Truncate discards any part file left from an earlier attempt.
    if (!part.open(QIODevice::WriteOnly | QIODevice::Truncate))
        co_return std::unexpected(part.errorString());
    const Reply reply(get(from));
    // The reply is the connection's context, so progress stops once the reply is deleted.
    if (progress)
        QObject::connect(reply.get(), &QNetworkReply::downloadProgress, reply.get(), progress);
    qint64 written = 0;
    // The limit adds 1% and 64 KiB to the declared length. For example, a declared 10,000,000
    // bytes gives 10,000,000 + 100,000 + 65,536 = 10,165,536. A declared length of zero or less
    // falls back to maxFileBytes.
    const auto take = [&part, &written, limit](const QByteArray& bytes) {
        written += bytes.size();
        // written is counted before the check, so an oversized chunk is refused unwritten; a short
        // write refuses too.
        return written <= limit && part.write(bytes) == bytes.size();
    };
    QCoro::Task<std::expected<void, QString>> transferring = transfer(reply.get(), m_stallLimit, take);
    const std::expected<void, QString> done = co_await std::move(transferring);
    // Flushing before close puts a late write error into `flushed` instead of losing it.
    const bool flushed = part.flush();
    part.close();
    // The size check comes first, so its message wins over the stop error that the refusal caused.
    if (written > limit) {
        part.remove();
        co_return std::unexpected(u"More than the %1 bytes expected arrived."_s.arg(limit));
    }
    if (!done || !flushed) {
        part.remove();
        // If the transfer itself succeeded, the flush failed, so the file's own error is reported.
        co_return std::unexpected(done ? part.errorString() : done.error());
    }
    // QFile::rename will not overwrite, so the old file is removed first.
    QFile::remove(to);
    if (!part.rename(to)) {
        part.remove();
        co_return std::unexpected(part.errorString());
    }
    co_return std::expected<void, QString>{};
}

void NetworkFileFetcher::discard(QString path) {
    removePath(path);
}

} // namespace corvane
