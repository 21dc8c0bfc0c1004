#pragma once

#include <QString>

namespace corvane {

// The program to start Kestrin with, from the running one's file: kestrin, also when the running one is
// the tray's or the terminal's program that kestrin handed over to.
QString launcherPath(const QString& applicationFilePath);

} // namespace corvane
