/*
 * Turns each case of PlanBuildError into a sentence for the person, naming the path or the folders
 * involved.
 */
#include "PlanBuildError.h"

#include <corvane/support/Overloaded.h>

namespace corvane {

QString PlanBuildError::message() const {
    return std::visit(
        Overloaded{
            [](const ServerNotBuilt& e) {
                // For a development checkout whose build output is missing; it gives the build
                // command to run.
                return QStringLiteral("The server hasn't been built yet — nothing at %1. Run: pnpm --filter "
                                      "server build")
                    .arg(e.path);
            },
            [](const BundledServerDamaged& e) {
                // For the application's own server: a missing file there means the installed app
                // is incomplete.
                return QStringLiteral(
                           "Part of Kestrin is missing from the app (nothing at %1). Reinstalling the "
                           "app fixes this.")
                    .arg(e.path);
            },
            [](const NoRepoRoot&) {
                return QStringLiteral(
                    "Kestrin does not know where your code is yet. Set CORVANE_REPO_ROOT to your checkout.");
            },
            [](const NodeNotFound& e) {
                // Lists every candidate path that was tried, comma-separated, in the order
                // searched.
                return QStringLiteral("Node isn't installed anywhere Kestrin looked: %1.")
                    .arg(e.looked.join(QStringLiteral(", ")));
            },
        },
        m_case);
}

} // namespace corvane
