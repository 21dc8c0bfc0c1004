#pragma once

// What a desktop's StatusNotifierWatcher knows: its entries, and which process each one belongs to.
// Watchers write an entry as "name", "name/path" (KDE, XFCE) or "name@path" (GNOME's extension).

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QRegularExpression>
#include <QStringList>

#include <sys/types.h>

namespace watched {

using namespace Qt::Literals::StringLiterals;

// The bus name an entry names.
inline QString busName(const QString& entry) {
    return entry.section(QRegularExpression(u"[/@]"_s), 0, 0);
}

// The watcher's entries, or none when it does not answer.
inline QStringList items(QDBusConnection& bus) {
    const QDBusMessage reply = bus.call(
        QDBusMessage::createMethodCall(u"org.kde.StatusNotifierWatcher"_s, u"/StatusNotifierWatcher"_s,
                                       u"org.freedesktop.DBus.Properties"_s, u"Get"_s)
        << u"org.kde.StatusNotifierWatcher"_s << u"RegisteredStatusNotifierItems"_s);
    if (reply.type() != QDBusMessage::ReplyMessage)
        return {};
    return reply.arguments().first().value<QDBusVariant>().variant().toStringList();
}

// Whether `entry` is an item of the process `pid`.
inline bool belongsTo(QDBusConnection& bus, const QString& entry, pid_t pid) {
    const QDBusReply<uint> owner = bus.interface()->servicePid(busName(entry));
    return owner.isValid() && owner.value() == static_cast<uint>(pid);
}

// The watcher's entry for the process `pid`; empty when it has none.
inline QString itemOf(QDBusConnection& bus, pid_t pid) {
    for (const QString& entry : items(bus))
        if (belongsTo(bus, entry, pid))
            return entry;
    return {};
}

} // namespace watched
