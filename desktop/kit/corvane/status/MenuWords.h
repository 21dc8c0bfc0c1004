/*
 * Fixed words of the desktop menu and tray, kept as compile-time string views that callers turn
 * into QString with toString(). The entries ending in Line are the one-line headlines MenuStatus
 * gives a tray menu.
 */
#pragma once

#include <QString>

namespace corvane::MenuWords {

inline constexpr QStringView setUpGlasses = u"Set up my glasses…";
inline constexpr QStringView agentPermissions = u"What can the agents do…";
inline constexpr QStringView setupGuide = u"Open Setup Guide…";
inline constexpr QStringView serverLog = u"Server Log…";
inline constexpr QStringView startAtLogin = u"Start when I log in";
inline constexpr QStringView offSentence = u"Your phone can't reach Kestrin while it's off.";
inline constexpr QStringView checkForUpdates = u"Check for updates…";
inline constexpr QStringView updateReady = u"Update ready — restart to install";

inline constexpr QStringView onLine = u"Kestrin is on";
inline constexpr QStringView offLine = u"Kestrin is off";
inline constexpr QStringView startingLine = u"Kestrin is starting…";
inline constexpr QStringView problemLine = u"Kestrin has a problem";
inline constexpr QStringView openKestrin = u"Open Kestrin";

// Puts "You have " before the text exactly as given, with no change of case; "an update" becomes
// "You have an update".
inline QString youHave(const QString& text) {
    return QStringLiteral("You have ") + text;
}

} // namespace corvane::MenuWords
