/*
 * Builds the appcast updater for an installed copy from its info dictionary, with unzip as the
 * unpacker and libsodium as the signature checker. It returns no updater when the info names no
 * update source, or when other accounts can write in the folder that holds the application.
 */
#include "PlatformUpdater.h"

#include <corvane/updates/SodiumSignatureVerifier.h>
#include <corvane/updates/UnzipUpdateUnpacker.h>

#include <corvane/files/PrivateFolder.h>

#include <QFileInfo>

namespace corvane {

using namespace Qt::Literals::StringLiterals;

bool othersCanWriteBeside(const QString& folder) {
    // absolutePath gives the parent of the folder, e.g. /opt/apps for /opt/apps/kestrin, so it is
    // the enclosing folder whose permissions are checked.
    return othersMayWriteIn(QFileInfo(folder).absolutePath());
}

std::unique_ptr<Updater> platformUpdater(const InfoDictionary& info, const QString& folder,
                                         std::shared_ptr<Defaults> defaults,
                                         std::shared_ptr<FileFetcher> fetcher,
                                         std::chrono::milliseconds checkInterval) {
    std::optional<UpdateSource> source = UpdateSettings::source(info);
    // The source is checked before it is dereferenced and moved into the application below.
    if (!source || othersCanWriteBeside(folder))
        return nullptr;
    const QString shortVersion = stringEntry(info, u"CFBundleShortVersionString"_s).value_or(QString());
    AppcastUpdater::Application application{
        .source = std::move(*source),
        .bundleIdentifier =
            stringEntry(info, u"CFBundleIdentifier"_s).value_or(u"com.mossgate.corvane.mac"_s),
        .version = stringEntry(info, u"CFBundleVersion"_s).value_or(shortVersion),
        .shortVersion = shortVersion,
        .folder = folder,
    };
    AppcastUpdater::Seams seams{
        .fetcher = std::move(fetcher),
        .unpacker = std::make_shared<UnzipUpdateUnpacker>(),
        .verifier = std::make_shared<SodiumSignatureVerifier>(),
        .defaults = std::move(defaults),
    };
    return std::make_unique<AppcastUpdater>(std::move(application), std::move(seams), checkInterval);
}

} // namespace corvane
