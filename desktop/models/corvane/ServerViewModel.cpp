/*
 * Runs the menu's model of the local server. The supervisor's state callback drives it: entering
 * running stamps the run, reads the setup API and starts a refresh clock coroutine, and leaving
 * running clears everything read from the server. Start and network changes first wait for the
 * login shell's path, then build a plan and hand it to the supervisor. Every read takes a
 * run-stamped guard, so answers that arrive after the run ended or the model was destroyed are
 * dropped. Published fields change only through assign, and SecondsWatch handles count the
 * watchers that make the clock wake every second.
 */
#include "ServerViewModel.h"

#include <corvane/shell/AppConfiguration.h>
#include <corvane/status/RefreshPolicy.h>
#include <corvane/supervision/BundledServer.h>
#include <corvane/supervision/PlanBuilder.h>
#include <corvane/supervision/ToolLocator.h>

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

#include <coroutine>

namespace corvane {

using namespace Qt::Literals::StringLiterals;

namespace {

// Names the environment variable whose non-empty value is a file path that the constructor asks
// the local admin secret to write to.
constexpr QStringView writeSecretVariable = u"CORVANE_WRITE_ADMIN_SECRET";

// True only for a present voice status that is downloading or preparing. An absent status counts
// as idle, so the clock then spaces its wakes by the keep-awake interval.
bool isWorking(const std::optional<VoiceStatus>& voice) {
    return voice &&
           (voice->state == VoiceStatus::State::downloading || voice->state == VoiceStatus::State::preparing);
}

} // namespace

// Initialisation follows declaration order. m_now reads the clock from the argument before it is
// moved into m_dependencies, and m_supervisor is moved out of m_dependencies, so only m_supervisor
// is used afterwards.
ServerViewModel::ServerViewModel(Dependencies dependencies, QObject* parent)
    : QObject(parent)
    , m_now(dependencies.clock())
    , m_dependencies(std::move(dependencies))
    , m_port(AppConfiguration::resolvePort(m_dependencies.environment()))
    , m_loginShell(m_dependencies.environment(), m_dependencies.shellRunner)
    , m_keepAwake(m_dependencies.sleepAssertions)
    , m_supervisor(std::move(m_dependencies.supervisor))
    , m_loginItem(m_dependencies.loginItems) {
    // These three are dereferenced elsewhere in the model without further checks.
    Q_ASSERT(m_supervisor && m_dependencies.defaults && m_dependencies.transport);
    const Environment environment = m_dependencies.environment();
    const QString secretPath = environment.value(writeSecretVariable.toString());
    // A copy of the secret for an outside smoke test; the application runs the same if it fails.
    if (!secretPath.isEmpty() && localAdmin())
        (void)localAdmin()->writeHexForSmoke(secretPath);
    // What a missing or unrecognised stored string becomes is decided by NetworkPreferences::from.
    m_networkPreference =
        NetworkPreferences::from(m_dependencies.defaults->string(NetworkPreferences::settingsKey.toString()));

    // The captured QPointer makes a state report that arrives after the model is gone do nothing.
    m_supervisor->onStateChange = [self = QPointer(this)](const ServerState& state) {
        if (self)
            self->serverStateChanged(state);
    };
    // Reading the login item here publishes its readouts before the menu is first shown.
    m_loginItem.refresh();
    publishLoginItem();
    // Voice progress is read more often while the voice model downloads or prepares.
    connect(this, &ServerViewModel::voiceChanged, this, &ServerViewModel::replanClock);
}

// Only a watch made by the model counts. A default-constructed watch holds no model and changes no
// count.
ServerViewModel::SecondsWatch::SecondsWatch(ServerViewModel* model)
    : m_model(model) {
    ++m_model->m_secondsWatches;
}

// The moved-from watch is left empty, so only one destructor decrements for this model.
ServerViewModel::SecondsWatch::SecondsWatch(SecondsWatch&& other) noexcept
    : m_model(std::exchange(other.m_model, nullptr)) {}

// Swapping keeps the count equal to the number of watches still holding a model: this watch's
// former model is decremented when `other` is destroyed.
ServerViewModel::SecondsWatch& ServerViewModel::SecondsWatch::operator=(SecondsWatch&& other) noexcept {
    std::swap(m_model, other.m_model); // what this held ends with `other`
    return *this;
}

ServerViewModel::SecondsWatch::~SecondsWatch() {
    if (m_model)
        --m_model->m_secondsWatches; // the clock works out its next wait at its next tick
}

// `now` is brought up to date before the watch is returned. Only the first watch interrupts the
// clock, because with one already held the clock already wakes every tick.
ServerViewModel::SecondsWatch ServerViewModel::watchSeconds() {
    SecondsWatch watch(this);
    moveNow();
    if (m_secondsWatches == 1)
        replanClock();
    return watch;
}

// Cancelling first ends the clock coroutine while the model is still whole. The callback must be
// cleared because its QPointer stays non-null until QObject's own destructor runs, which happens
// after the supervisor member is destroyed.
ServerViewModel::~ServerViewModel() {
    cancelRefresh();
    m_supervisor->onStateChange = nullptr;
}

// An equal value emits nothing, so a read that finds the same answer redraws nothing. Otherwise
// the field's own signal fires first, then changed.
template <typename T>
void ServerViewModel::assign(T& field, T value, void (ServerViewModel::*signal)()) {
    if (field == value)
        return;
    field = std::move(value);
    Q_EMIT(this->*signal)();
    Q_EMIT changed();
}

// Emits only when the reading differs, and never `changed`.
void ServerViewModel::moveNow() {
    if (const Clock::time_point now = m_dependencies.clock(); now != m_now) {
        m_now = now;
        Q_EMIT nowChanged();
    }
}

MenuStatus ServerViewModel::menuStatus() const {
    return MenuStatus::from(m_state, m_setupProblem, m_port);
}

// Each call builds a new client with a transport from the factory, so every read in flight holds
// its own.
SetupClient ServerViewModel::client() const {
    return SetupClient(m_dependencies.transport(), m_port, localAdmin());
}

// The environment and program places are read again and the bundled server is located again on
// every call, so a plan reflects the system as it is when the plan is made.
std::expected<ServerLaunchPlan, PlanBuildError>
ServerViewModel::makePlan(const LoginShellPathResult& loginShell) const {
    const PlanSources& sources = m_dependencies.planSources;
    return PlanBuilder::build({
        .environment = m_dependencies.environment(),
        .bundledServer = BundledServer::locate(sources.bundlePath, sources.fileExists),
        .bundledRepoRoot = sources.bundledRepoRoot,
        .home = sources.home,
        .networkPreference = m_networkPreference,
        .localAdminSecret = localAdmin(),
        .locator = ToolLocator{.exists = sources.isExecutable},
        .places = sources.places(),
        .loginShell = loginShell,
        .directoryExists = sources.directoryExists,
        .fileExists = sources.fileExists,
    });
}

// Drops a second start while a plan is being made. launch runs without being awaited and clears
// the flag once the plan is known, even when none could be built, so a failed start can be
// retried.
void ServerViewModel::start() {
    if (m_isLaunching)
        return;
    m_isLaunching = true;
    launch();
}

QCoro::Task<> ServerViewModel::launch() {
    const QPointer self(this);
    // The model may be gone after this await. The QPointer check ends the coroutine before any
    // member is touched.
    const std::optional<ServerLaunchPlan> plan = co_await planWithLoginShell();
    if (!self)
        co_return;
    m_isLaunching = false;
    if (plan)
        m_supervisor->start(*plan);
}

QCoro::Task<std::optional<ServerLaunchPlan>> ServerViewModel::planWithLoginShell() {
    const QPointer self(this);
    // The token keeps m_plans busy until this coroutine ends on every path, which is what
    // isMakingAPlan and the quit wait for.
    const WorkUnderWay::Token planning = m_plans.begin();
    const LoginShellPathResult loginShell = co_await m_loginShell.value();
    if (!self)
        co_return std::nullopt;
    auto plan = makePlan(loginShell);
    // A plan that builds clears the setup problem, and a failure publishes its message.
    assign(m_setupProblem, plan ? std::optional<QString>() : std::optional(plan.error().message()),
           &ServerViewModel::setupProblemChanged);
    co_return plan ? std::optional(*std::move(plan)) : std::nullopt;
}

void ServerViewModel::serverStateChanged(const ServerState& newState) {
    // Read before assign overwrites m_state.
    const bool wasRunning = m_state.isRunning();
    assign(m_state, newState, &ServerViewModel::stateChanged);
    // Bumping m_run makes every guard still in flight stale. Keep-awake is then updated with no
    // wish while m_state already reports the server as not running.
    if (!newState.isRunning()) {
        ++m_run;
        cancelRefresh();
        assign(m_instructions, std::optional<DialInstructions>(), &ServerViewModel::instructionsChanged);
        assign(m_voice, std::optional<VoiceStatus>(), &ServerViewModel::voiceChanged);
        assign(m_pairingCode, std::optional<PairingCode>(), &ServerViewModel::pairingCodeChanged);
        assign(m_readProblem, std::optional<QString>(), &ServerViewModel::readProblemChanged);
        applyKeepAwake(std::nullopt);
        return;
    }
    // Only the move into running stamps the start and does the first full read. A further report
    // while the server runs just makes sure a clock exists.
    if (!wasRunning) {
        m_runStartedAt = m_dependencies.clock();
        refresh();
    }
    startClock();
}

// The login item is refreshed even while the server is down, but the server is read only while it
// runs.
void ServerViewModel::refresh() {
    m_loginItem.refresh();
    publishLoginItem();
    if (!m_state.isRunning())
        return;
    reloadEverything();
}

// One load yields instructions, voice and the keep-awake wish. The pairing code is a second
// request, made only after the first succeeds, and the guard is checked after each await.
QCoro::Task<> ServerViewModel::reloadEverything() {
    const ReadGuard read = beginRead();
    const SetupClient client = this->client();
    const auto info = co_await client.load();
    if (!read.current())
        co_return;
    if (!info) {
        // A server still starting up is not a problem yet: the readout keeps saying it is checking.
        const bool stillStarting =
            !m_instructions && std::holds_alternative<SetupClientError::Unreachable>(info.error().value()) &&
            m_dependencies.clock() - m_runStartedAt < startUpTime;
        if (!stillStarting)
            assign(m_readProblem, std::optional(info.error().message()),
                   &ServerViewModel::readProblemChanged);
        co_return;
    }
    // A successful load does not clear readProblem; only the pairing-code success below does.
    assign(m_instructions, std::optional(DialInstructions::from(*info)),
           &ServerViewModel::instructionsChanged);
    assign(m_voice, info->voice, &ServerViewModel::voiceChanged);
    applyKeepAwake(info->keepAwake);

    const auto code = co_await client.loadPairingCode();
    if (!read.current())
        co_return;
    if (!code) {
        assign(m_readProblem, std::optional(code.error().message()), &ServerViewModel::readProblemChanged);
        co_return;
    }
    assign(m_pairingCode, *code, &ServerViewModel::pairingCodeChanged);
    assign(m_readProblem, std::optional<QString>(), &ServerViewModel::readProblemChanged);
}

// One clock per run. cancelRefresh empties m_clock, so the next run gets a fresh SleepRun.
void ServerViewModel::startClock() {
    if (m_clock)
        return;
    m_clock = std::make_shared<SleepRun>();
    // The task is not awaited. It holds its own share of the SleepRun and holds the model only
    // through a QPointer, so it may outlive both.
    runClock(this, m_clock, m_dependencies.tick);
}

void ServerViewModel::cancelRefresh() {
    // Held here while the cancelled clock, woken inside `cancel`, runs to its end.
    if (const std::shared_ptr<SleepRun> run = std::exchange(m_clock, nullptr))
        run->cancel();
}

// Static, taking the model as a QPointer, so no `this` dangles across suspensions. `ended` is
// checked after every await before the model is used.
QCoro::Task<> ServerViewModel::runClock(QPointer<ServerViewModel> model, std::shared_ptr<SleepRun> run,
                                        std::function<QCoro::Task<>()> tick) {
    const auto ended = [&] { return !model || run->cancelled(); };
    // Seconds since the clock started. Every interval divides the 30-second cycle, so counting on is
    // the same as starting the count again after each pairing-code read.
    static_assert(
        RefreshPolicy::ticksBetweenPairingCodeRefreshes % RefreshPolicy::ticksBetweenVoiceProgressRefreshes ==
            0 &&
        RefreshPolicy::ticksBetweenPairingCodeRefreshes % RefreshPolicy::ticksBetweenKeepAwakeRefreshes == 0);
    // Counts ticks since the clock started; it advances only by ticks that actually passed.
    int elapsed = 0;
    while (!ended()) {
        // Unwatched, the clock sleeps through the ticks at which nothing is read: an idle Kestrin wakes
        // every 15 seconds, not every second. A watch that begins meanwhile cuts the wait short.
        const int planned = model->ticksToWait(elapsed);
        // Cleared before waiting, so a replan requested during this wait ends the tick-by-tick
        // loop after its current tick.
        model->m_clockReplanned = false;
        int passed = 0;
        if (tick) {
            do {
                co_await tick();
                if (ended())
                    co_return;
                ++passed;
            } while (passed < planned && !model->m_clockReplanned);
        } else {
            QElapsedTimer slept;
            slept.start();
            const bool whole = co_await run->sleep(planned * RefreshPolicy::tick);
            if (ended())
                co_return;
            // Only whole seconds count, so that no read ever comes early.
            const std::chrono::milliseconds sleptFor(slept.elapsed());
            // Example with a one-second tick: planned 8, interrupted after 3400 ms gives min(7, 3)
            // = 3 ticks. An interrupt at 600 ms gives 0. An interrupted sleep never counts as the
            // full plan, even when rounding would reach it.
            passed =
                whole ? planned : std::min(planned - 1, static_cast<int>(sleptFor / RefreshPolicy::tick));
        }
        // Unwatched wakes move nothing and emit nothing.
        if (model->m_secondsWatches > 0)
            model->moveNow();
        if (passed == 0)
            continue; // woken within the first second: no tick has passed
        elapsed += passed;
        const auto due = [elapsed](int ticksBetween) { return elapsed % ticksBetween == 0; };
        // A server is reported running as soon as it is launched, often before it listens, so the
        // first read of a run may find nobody there. It is repeated every second while the server
        // starts up, and no longer: after that the menu reads everything again each time it is shown.
        if (!model->m_instructions && elapsed <= startUpTime / RefreshPolicy::tick) {
            co_await model->reloadEverything();
            if (ended())
                co_return;
        }
        // Only ticks that land on a multiple of an interval read. ticksToWait makes the wakes land
        // on these multiples.
        if (due(RefreshPolicy::ticksBetweenVoiceProgressRefreshes)) {
            co_await model->reloadVoiceIfWorking();
            if (ended())
                co_return;
        }
        if (due(RefreshPolicy::ticksBetweenKeepAwakeRefreshes)) {
            co_await model->reloadKeepAwakeWish();
            if (ended())
                co_return;
        }
        if (due(RefreshPolicy::ticksBetweenPairingCodeRefreshes))
            co_await model->reloadPairingCodeOnly();
    }
}

// Example with an interval of 15: at elapsed 7 the wait is 15 - 7 % 15 = 8, landing on 15. At
// elapsed 15 it is a full 15.
int ServerViewModel::ticksToWait(int elapsed) const {
    if (m_secondsWatches > 0 || (!m_instructions && elapsed < startUpTime / RefreshPolicy::tick))
        return 1;
    const int between = isWorking(m_voice) ? RefreshPolicy::ticksBetweenVoiceProgressRefreshes
                                           : RefreshPolicy::ticksBetweenKeepAwakeRefreshes;
    return between - elapsed % between;
}

// The flag is set even when no sleep is under way, so a loop counting injected ticks also stops
// waiting. interrupt ignores a clock that is not sleeping.
void ServerViewModel::replanClock() {
    m_clockReplanned = true;
    if (m_clock)
        m_clock->interrupt();
}

// Does nothing while the voice is idle. A failed load is dropped without touching readProblem, and
// the same load refreshes the keep-awake wish.
QCoro::Task<> ServerViewModel::reloadVoiceIfWorking() {
    if (!isWorking(m_voice))
        co_return;
    const ReadGuard read = beginRead();
    const auto info = co_await client().load();
    if (!read.current() || !info)
        co_return;
    assign(m_voice, info->voice, &ServerViewModel::voiceChanged);
    applyKeepAwake(info->keepAwake);
}

// Failures are ignored here; only a full read reports them.
QCoro::Task<> ServerViewModel::reloadKeepAwakeWish() {
    const ReadGuard read = beginRead();
    const auto info = co_await client().load();
    if (read.current() && info)
        applyKeepAwake(info->keepAwake);
}

QCoro::Task<> ServerViewModel::reloadPairingCodeOnly() {
    const ReadGuard read = beginRead();
    const auto code = co_await client().loadPairingCode();
    if (read.current() && code)
        assign(m_pairingCode, *code, &ServerViewModel::pairingCodeChanged);
}

// Does nothing while the server is not running, so no request goes to an absent server.
void ServerViewModel::newPairingCode() {
    if (!m_state.isRunning())
        return;
    createPairingCode();
}

QCoro::Task<> ServerViewModel::createPairingCode() {
    const ReadGuard read = beginRead();
    const auto code = co_await client().createPairingCode();
    if (!read.current())
        co_return;
    if (!code) {
        assign(m_readProblem, std::optional(code.error().message()), &ServerViewModel::readProblemChanged);
        co_return;
    }
    assign(m_pairingCode, std::optional(*code), &ServerViewModel::pairingCodeChanged);
    assign(m_readProblem, std::optional<QString>(), &ServerViewModel::readProblemChanged);
}

// The holder is told whether the server runs, so a wish is dropped once it stops. The published
// flag follows what the holder actually holds.
void ServerViewModel::applyKeepAwake(std::optional<bool> serverWish) {
    m_keepAwake.update(m_state.isRunning(), serverWish);
    assign(m_keepingAwake, m_keepAwake.isHolding(), &ServerViewModel::keepingAwakeChanged);
}

void ServerViewModel::publishLoginItem() {
    assign(m_startsAtLogin, m_loginItem.isOn(), &ServerViewModel::startsAtLoginChanged);
    assign(m_loginNeedsApproval, m_loginItem.needsApproval(), &ServerViewModel::loginNeedsApprovalChanged);
    assign(m_loginMessage, m_loginItem.message(), &ServerViewModel::loginMessageChanged);
    assign(m_loginProblem, m_loginItem.problem(), &ServerViewModel::loginProblemChanged);
}

// Returning early avoids writing defaults and restarting for an unchanged choice; assign alone
// would stop only the signals.
void ServerViewModel::setNetworkPreference(NetworkPreference preference) {
    if (preference == m_networkPreference)
        return;
    assign(m_networkPreference, preference, &ServerViewModel::networkPreferenceChanged);
    m_dependencies.defaults->setString(NetworkPreferences::settingsKey.toString(),
                                       NetworkPreferences::toRaw(preference));
    if (!m_state.isRunning())
        return;
    applyNetworkChange();
}

// The in-progress flag is set before planning and cleared after the restart finishes or the plan
// fails. If the model is gone, the flag is left untouched.
QCoro::Task<> ServerViewModel::applyNetworkChange() {
    const QPointer self(this);
    assign(m_isApplyingNetworkChange, true, &ServerViewModel::isApplyingNetworkChangeChanged);
    // A plan that cannot be built leaves the running server as it is.
    if (const std::optional<ServerLaunchPlan> plan = co_await planWithLoginShell(); self && plan)
        co_await m_supervisor->restart(*plan);
    if (self)
        assign(m_isApplyingNetworkChange, false, &ServerViewModel::isApplyingNetworkChangeChanged);
}

// The coroutine takes the model as a QPointer and the callback by value. It therefore runs to its
// end even if the model is destroyed meanwhile, and `done` is called on every path.
void ServerViewModel::quitAfterServerStops(std::function<void()> then) {
    [](QPointer<ServerViewModel> self, std::function<void()> done) -> QCoro::Task<> {
        if (self)
            co_await self->m_supervisor->stopAndWait();
        // A login shell still being asked is told to stop, and every plan waiting for its answer is
        // made (the supervisor starts nothing once quitting) before the application ends, even one
        // whose answer came but which has not run yet: nothing is left waiting.
        if (self && self->m_loginShell.isReading())
            self->m_dependencies.shellRunner->cancelRuns();
        if (self)
            co_await self->m_plans.settled();
        done();
    }(this, std::move(then));
}

} // namespace corvane
