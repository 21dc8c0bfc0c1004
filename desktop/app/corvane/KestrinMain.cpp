#include "KestrinMain.h"

#include <corvane/shell/AppConfiguration.h>
#include <corvane/shell/Environment.h>
#include <corvane/shell/TestCopyEnvironment.h>
#include <corvane/welcome/WelcomeLaunch.h>

#include <corvane/instance/InstanceClient.h>
#include <corvane/instance/InstanceCommands.h>
#include <corvane/instance/KestrinCommand.h>
#include <corvane/instance/SingleInstance.h>
#include <corvane/launch/AppBundle.h>
#include <corvane/launch/FaceChoice.h>
#include <corvane/launch/GraphicalFace.h>
#include <corvane/lifecycle/AppDelegate.h>
#include <corvane/lifecycle/TerminationSignal.h>
#include <corvane/terminal/TerminalFace.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>
#include <QTimer>

#include <csignal>
#include <memory>
#include <unistd.h>

namespace corvane {

namespace {

using namespace Qt::Literals::StringLiterals;

// What --help says after the options. The manual page is made from this same text at build time, each
// heading becoming a section of it.
QString helpSections() {
    return uR"(
Environment:
  CORVANE_PORT                port of the local server and of every setup request (default 9111)
  CORVANE_REPO_ROOT           run the server from this development checkout (<root>/apps/server)
  CORVANE_SERVER_<NAME>       passed into the server's environment as <NAME>
  CORVANE_LOG_DIR             folder of the server's log (default ~/.local/state/Corvane)
  CORVANE_WRITE_ADMIN_SECRET  file to which this run's admin secret is copied (mode 0600)
  CORVANE_SUPPRESS_WELCOME    "1": the welcome window does not open by itself
  SHELL                       the login shell asked for the search path of the user's programs
  HOME                        the user's home folder (tools, server log, settings)
  XDG_CONFIG_HOME             where Kestrin/Kestrin.conf and the autostart entry live (default ~/.config)
  ANDROID_HOME, ANDROID_SDK_ROOT
                              Android SDKs searched for adb before the usual places
  NPM_CONFIG_PREFIX, NVM_DIR, VOLTA_HOME, BUN_INSTALL
                              where those tools keep node and the agents
  DISPLAY, WAYLAND_DISPLAY    where Kestrin shows its tray; when no display server answers there, it
                              runs in the terminal

Files:
  ~/.config/Kestrin/Kestrin.conf
                              Kestrin's settings
  ~/.config/autostart/com.mossgate.corvane.mac.desktop
                              present while Kestrin starts when you log in
  ~/.local/share/com.mossgate.corvane.mac/platform-tools/adb
                              the adb that Kestrin fetched to set glasses up
  ~/.local/state/Corvane/     the server's log
  $XDG_RUNTIME_DIR/kestrin-<uid>-<port>.socket
                              where a second kestrin, or a command, reaches the running one

Commands:
  Given to the Kestrin already running for you on this port (CORVANE_PORT); a command never starts
  Kestrin or its server itself.
  status [--json]             the readout: state, port and process, how your phone reaches this
                              computer, the network setting, the voice, the pairing code
  code [--new] [--json]       the pairing code and how long it stays good; --new asks for a new one
  show                        shows the panel, as starting Kestrin a second time does
  start, stop                 starts or stops the server, as the panel's keys do; each returns when
                              the server is on, or off
  quit                        quits Kestrin; returns once the server has stopped
  network home|local          lets your phone reach this computer over your home network, or keeps
                              the server to this computer; returns when the server answers again

JSON fields:
  status --json prints one object with these fields (null when unknown); code --json prints state,
  code and secondsLeft.
  state                       "on", "off", "starting" or "problem"
  headline, sentence          the readout's word ("ON", "OFF", "STARTING", "PROBLEM") and sentence
  port, process               the server's port and, while it runs, its process id
  network                     "home" or "local": who may reach the server
  networkChanging             true while the server restarts for a change of that setting
  answersHomeNetwork          whether the running server answers your home network
  reach, address, alternates  how your phone reaches this computer: in words, the address to
                              dial, and others that also work
  voiceState, voice           the voice model's state ("off", "downloading", "preparing", "ready",
                              "failed", "unknown") and the server's sentence about it
  code, secondsLeft           the pairing code while it is good, and the seconds it has left

Exit status:
  0                           Kestrin quit (from its menu, its terminal, SIGTERM or Ctrl-C, always
                              after the server stopped), printed this help or its version, or
                              handed over to a Kestrin already running; a command was done, or
                              the server is on
  1                           the command line was not understood, or a command found no Kestrin
                              running for you on this port
  2                           the running Kestrin did not answer the command (it needs a newer
                              Kestrin, took too long or hung up)
  3                           the server is off, or not yet on
  4                           the server has a problem, or the command could not be done; the
                              reason is printed
)"_s;
}

// The welcome in the terminal, on the same terms as its window opening by itself: until it is
// finished, and not when the environment asks it not to.
corvane::WelcomeViewModel* terminalWelcome(const corvane::AppDelegate& delegate) {
    corvane::WelcomeViewModel* welcome = delegate.welcome();
    return welcome && corvane::WelcomeLaunch::shouldAutoOpen(welcome->isCompleted(),
                                                             corvane::processEnvironment())
               ? welcome
               : nullptr;
}

} // namespace

int kestrinMain(int argc, char* argv[], const GraphicalToolkit* toolkit) {
    // SIGTERM and Ctrl-C are the held quit from the very start: one that comes before the delegate
    // listens waits for it instead of ending Kestrin with the server half started. A command holds
    // nothing: Ctrl-C ends its wait, and the running Kestrin finishes what it was asked.
    if (!givesACommand(argc, argv))
        TerminationSignal::hold();
    // A write to a server that has gone away must fail with EPIPE, not end the application.
    std::signal(SIGPIPE, SIG_IGN);

    const bool tray = toolkit && wantsTray(argc, argv);
    const std::unique_ptr<QCoreApplication> app =
        tray ? toolkit->application(argc, argv) : std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication::setApplicationName(u"Kestrin"_s);
    QCoreApplication::setApplicationVersion(QStringLiteral(KESTRIN_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"Kestrin keeps the local server that your phone and glasses use to drive coding agents."_s);
    // Our own help option, so that --help also lists the environment variables.
    const QCommandLineOption help(
        {u"h"_s, u"help"_s},
        u"Show this help: the options, the environment, the files and the exit status."_s);
    const QCommandLineOption headless(
        u"headless"_s,
        u"Run in this terminal and print what the menu would show (chosen by itself when there "
        u"is no graphical session). SIGTERM and Ctrl-C quit after the server has stopped."_s);
    const QCommandLineOption json(u"json"_s, u"With status or code: print one JSON object, for scripts."_s);
    const QCommandLineOption newCode(u"new"_s, u"With code: ask the server for a new pairing code first."_s);
    parser.addOption(help);
    parser.addOption(headless);
    parser.addOption(json);
    parser.addOption(newCode);
    parser.addVersionOption();
    parser.addPositionalArgument(u"command"_s, u"A command for the Kestrin already running (see Commands)."_s,
                                 u"[command]"_s);
    parser.process(*app);
    if (parser.isSet(help)) {
        QTextStream(stdout) << parser.helpText() << helpSections();
        return 0;
    }
    QStringList words = parser.positionalArguments();
    if (parser.isSet(newCode))
        words.append(u"--new"_s);
    const auto command = InstanceRequest::fromArguments(words);
    const bool wantsJson = parser.isSet(json);
    if (!command || (!*command && !words.isEmpty()) ||
        (wantsJson && (!*command || ((*command)->command != InstanceRequest::Command::status &&
                                     (*command)->command != InstanceRequest::Command::code &&
                                     (*command)->command != InstanceRequest::Command::newCode)))) {
        QTextStream(stderr) << (command ? u"--json goes with status or code."_s : command.error())
                            << Qt::endl;
        return 1;
    }
    const AppBundle bundle = AppBundle::locate(QCoreApplication::applicationDirPath());
    // One Kestrin per user and port: a command asks the running one, and a second Kestrin shows it and
    // leaves. A test copy's port is part of its environment, so that comes first (the delegate's own
    // applying then adds nothing).
    TestCopyEnvironment::apply(bundle.info);
    const int port = AppConfiguration::resolvePort(processEnvironment());
    const QString instanceSocket = SingleInstance::socketPath(port);
    if (*command)
        return KestrinCommand{**command, wantsJson}.run(instanceSocket, port, stdout, stderr);
    const KestrinCommand show;
    if (const KestrinCommand::Answer shown = show.ask(instanceSocket, stdout);
        shown || !std::holds_alternative<InstanceClient::NotRunning>(shown.error()))
        return show.report(shown, port, stdout, stderr);

    AppDelegate delegate(bundle);
    std::unique_ptr<GraphicalFace> trayFace;
    std::unique_ptr<TerminalFace> terminalFace;
    if (tray)
        trayFace = toolkit->face(delegate, bundle);
    else
        terminalFace = std::make_unique<TerminalFace>(delegate.model(),
                                                      ScreenModels{.welcome = terminalWelcome(delegate),
                                                                   .approval = delegate.approval(),
                                                                   .previews = delegate.offeredPreviews(),
                                                                   .glasses = delegate.glasses(),
                                                                   .updates = &delegate.updates(),
                                                                   .log = delegate.log()},
                                                      stdout, ::isatty(STDOUT_FILENO) != 0, STDIN_FILENO);
    InstanceCommands commands(delegate.model(), port, [&] {
        if (trayFace) {
            trayFace->showPanel();
            return u"Kestrin is already running; it has shown its panel."_s;
        }
        delegate.model().refresh(); // what showing the panel does
        return u"Kestrin is already running, in a terminal without a panel; it has read the server’s status "
               u"again."_s;
    });
    SingleInstance instance;
    instance.listen(instanceSocket,
                    [&](const InstanceRequest& request, InstanceCall& call) { commands.run(request, call); });
    QTimer::singleShot(0, &delegate, [&] {
        if (!trayFace) {
            delegate.applicationDidFinishLaunching();
            return;
        }
        trayFace->applicationDidFinishLaunching();
        // The server starts once the icon shows: its start (a login shell, then node) would otherwise
        // take the processor in the very moments the tray docks and paints the icon.
        trayFace->whenOnScreen([&] { delegate.applicationDidFinishLaunching(); });
    });
    const int status = QCoreApplication::exec();
    delegate.applicationWillTerminate();
    // What was handed over for deletion in the loop's last turn (a finished exchange with the server,
    // say) goes now, while what it belongs to still stands.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return status;
}

} // namespace corvane
