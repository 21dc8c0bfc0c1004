#pragma once

// The text of freedesktop.org desktop entries (autostart and application entries): values read and
// written with the file format's escapes, and the Exec key's own quoting.

#include <QString>

#include <optional>

namespace corvane {

// A string value as the file holds it: \ \n \t \r escaped.
QString desktopEntryString(const QString& value);
// The value of `key` in the [Desktop Entry] group, with the string escapes (\s \n \t \r \\) undone.
std::optional<QString> desktopEntryValue(const QString& text, QStringView key);
// An Exec value that starts `program` with no arguments, quoted as the Exec key requires.
QString desktopEntryExec(const QString& program);
// The program an Exec value starts, unquoted; empty when there is none.
QString desktopEntryProgram(const QString& execValue);

} // namespace corvane
