/*
 * Converts desktop entry values between their text form and plain strings. Reading looks only
 * inside the [Desktop Entry] group. An Exec value gets the Exec key's quoting first and then the
 * string escapes; desktopEntryProgram takes off only the quoting.
 */
#include "DesktopEntryText.h"

#include <QStringList>

namespace corvane {

using namespace Qt::Literals::StringLiterals;

QString desktopEntryString(const QString& value) {
    // Backslashes are doubled before the other escapes are added, else the backslash of a new \n
    // would be doubled too.
    return QString(value)
        .replace(u"\\"_s, u"\\\\"_s)
        .replace(u"\n"_s, u"\\n"_s)
        .replace(u"\t"_s, u"\\t"_s)
        .replace(u"\r"_s, u"\\r"_s);
}

std::optional<QString> desktopEntryValue(const QString& text, QStringView key) {
    bool inMainGroup = false;
    for (const QString& rawLine : text.split(u'\n')) {
        const QString line = rawLine.trimmed();
        if (line.startsWith(u'[')) {
            // Any group header switches the group, so the same key under another group, such as
            // [Desktop Action x], is skipped.
            inMainGroup = line == u"[Desktop Entry]"_s;
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (!inMainGroup || equals < 0 || QStringView(line).left(equals).trimmed() != key)
            continue;
        const QString escaped = line.mid(equals + 1).trimmed();
        QString value;
        for (qsizetype i = 0; i < escaped.size(); ++i) {
            // A lone backslash at the end is kept as it is; an unknown escape such as \; gives the
            // character after the backslash.
            if (escaped[i] != u'\\' || i + 1 == escaped.size()) {
                value += escaped[i];
                continue;
            }
            const QChar next = escaped[++i];
            value += next == u's'   ? u' '
                     : next == u'n' ? u'\n'
                     : next == u't' ? u'\t'
                     : next == u'r' ? u'\r'
                                    : next;
        }
        return value;
    }
    return std::nullopt;
}

QString desktopEntryExec(const QString& program) {
    // The path in double quotes with " ` $ \ escaped, and % doubled; then the file's string escapes.
    QString quoted;
    for (const QChar c : program) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c == u'%' ? u"%%"_s : QString(c);
    }
    return desktopEntryString(u'"' + quoted + u'"');
}

QString desktopEntryProgram(const QString& execValue) {
    const QString value = execValue.trimmed();
    QString program;
    if (value.startsWith(u'"')) {
        // Inside quotes a backslash keeps the next character, so \" stays in the program; the
        // first unescaped quote ends it.
        for (qsizetype i = 1; i < value.size() && value[i] != u'"'; ++i) {
            if (value[i] == u'\\' && i + 1 < value.size())
                ++i;
            program += value[i];
        }
    } else {
        // Unquoted: everything up to the first space, so "kestrin %u" gives "kestrin".
        program = value.section(u' ', 0, 0);
    }
    return program.replace(u"%%"_s, u"%"_s);
}

} // namespace corvane
