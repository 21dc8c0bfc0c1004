#pragma once

#include <corvane/shell/Environment.h>
#include <corvane/supervision/ProgramPlaces.h>

#include <QString>

#include <optional>

namespace corvane::LinuxProgramPlaces {

// Where programs live on a Linux system, for the person whose home folder is `home`: agents' own
// installers put them in ~/.local/bin; node and the agents installed with it live under npm's own
// prefix, nvm's default version, Volta or bun; Homebrew on Linux and snaps have folders of their own;
// Android Studio keeps its SDK in ~/Android/Sdk, Debian's android-sdk package in /usr/lib/android-sdk.
// The environment's NVM_DIR, VOLTA_HOME, BUN_INSTALL and NPM_CONFIG_PREFIX move those tools' folders,
// as they do for the tools themselves.
ProgramPlaces forUser(const QString& home, const Environment& environment);

// The bin folder of the node that nvm (kept in `nvmDirectory`) gives a new shell: its `default` alias,
// followed through the aliases it names, to the newest installed version it matches ("20", "v20.11.1",
// "node", "lts/iron" through nvm's own alias of that name). None when nvm has no default or has not
// installed what it names.
std::optional<QString> nvmDefaultFolder(const QString& nvmDirectory);

} // namespace corvane::LinuxProgramPlaces
