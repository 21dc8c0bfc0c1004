/*
 * Decides which server to launch and assembles its ServerLaunchPlan from Inputs alone, reaching
 * the platform only through the injected predicates. build tries its sources in a fixed order: a
 * repo root named in the environment, then the bundled server, then a configured repo root, else
 * NoRepoRoot. bundled and checkout both gather port, home, tool folders, environment and the
 * optional apps path through partsFor. Each then confirms that the plan's first argument exists
 * before returning it.
 */
#include "PlanBuilder.h"

#include <corvane/shell/AppConfiguration.h>
#include <corvane/supervision/AppsPath.h>
#include <corvane/supervision/ServerLog.h>

namespace corvane::PlanBuilder {

using namespace Qt::Literals::StringLiterals;

// Only these names are carried over; baseEnvironment skips any that are unset or empty.
QStringList loginSessionVariables() {
    return {
        u"USER"_s, u"LOGNAME"_s, u"TMPDIR"_s, u"SHELL"_s, u"LANG"_s, u"TZ"_s, u"__CF_USER_TEXT_ENCODING"_s};
}

namespace {

// Later sources win: the session's own variables, the network preference, then the pass-through ones.
Environment baseEnvironment(const Inputs& inputs) {
    Environment base;
    // An unset variable and an empty one are treated alike: neither is copied.
    for (const QString& name : loginSessionVariables()) {
        const QString value = inputs.environment.value(name);
        if (!value.isEmpty())
            base.insert(name, value);
    }
    base.insert(NetworkPreferences::serverSettings(inputs.networkPreference));
    base.insert(AppConfiguration::resolveExtraServerEnvironment(inputs.environment));
    return base;
}

ServerLaunchPlan::Parts partsFor(const Inputs& inputs, const QString& nodePath,
                                 std::optional<QString> logFile) {
    const QStringList& tools = inputs.places.tools;
    // Set only when login-shell information was asked for; without it the plan gets no apps path
    // at all, not a fallback one.
    std::optional<QString> appsPath;
    // The server's path here is node's folder plus the tool folders; the fallbacks are the
    // personal folders, then the system ones.
    if (inputs.loginShell)
        appsPath = AppsPath::forApps(*inputs.loginShell, ServerLaunchPlan::searchPath(nodePath, tools),
                                     inputs.places.personal + inputs.places.system, inputs.directoryExists);
    return {.nodePath = nodePath,
            .port = AppConfiguration::resolvePort(inputs.environment),
            .home = inputs.home,
            .toolDirectories = tools,
            .extraEnvironment = baseEnvironment(inputs),
            .logFile = std::move(logFile),
            .localAdminSecret = inputs.localAdminSecret,
            .appsPath = std::move(appsPath)};
}

std::expected<ServerLaunchPlan, PlanBuildError> bundled(const Inputs& inputs, const BundledServer& server) {
    // The bundle ships its own node, so its absence counts as damage to the app rather than
    // NodeNotFound.
    if (!inputs.fileExists(server.nodePath))
        return std::unexpected(PlanBuildError::BundledServerDamaged{server.nodePath});
    // Only the bundled server gets a log file; a checkout passes nullopt.
    const QString log = ServerLog::file(inputs.environment, inputs.home);
    ServerLaunchPlan plan =
        ServerLaunchPlan::fromServerDirectory(server.serverDirectory, partsFor(inputs, server.nodePath, log));
    // The plan's first argument must exist too; if it doesn't, the bundle is reported damaged at
    // that path.
    if (!inputs.fileExists(plan.arguments.first()))
        return std::unexpected(PlanBuildError::BundledServerDamaged{plan.arguments.first()});
    return plan;
}

std::expected<ServerLaunchPlan, PlanBuildError> checkout(const Inputs& inputs, const QString& root) {
    // Candidates follow folders(): tools, then personal, then system; the first that exists wins.
    const QStringList candidates = inputs.places.candidatesFor(u"node");
    const std::optional<QString> node = inputs.locator.firstExisting(candidates);
    if (!node)
        return std::unexpected(PlanBuildError::NodeNotFound{candidates});
    ServerLaunchPlan plan = ServerLaunchPlan::fromRepoRoot(root, partsFor(inputs, *node, std::nullopt));
    // In a checkout a missing first argument means the server hasn't been built, and the message
    // says how to build it.
    if (!inputs.fileExists(plan.arguments.first()))
        return std::unexpected(PlanBuildError::ServerNotBuilt{plan.arguments.first()});
    return plan;
}

} // namespace

std::expected<ServerLaunchPlan, PlanBuildError> build(const Inputs& inputs) {
    // A root named here wins even over a bundled server, so a checkout can be run from the
    // installed app; an empty value counts as unset.
    const QString namedRoot = inputs.environment.value(AppConfiguration::repoRootVariable.toString());
    if (!namedRoot.isEmpty())
        return checkout(inputs, namedRoot);
    if (inputs.bundledServer)
        return bundled(inputs, *inputs.bundledServer);
    // Reached only with no bundled server; resolveRepoRoot may draw on the environment or the
    // bundled repo root.
    if (const auto root = AppConfiguration::resolveRepoRoot(inputs.environment, inputs.bundledRepoRoot))
        return checkout(inputs, *root);
    return std::unexpected(PlanBuildError::NoRepoRoot{});
}

} // namespace corvane::PlanBuilder
