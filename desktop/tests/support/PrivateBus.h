#pragma once

// A D-Bus bus of the test's own (Debian's dbus-daemon), so that services the code talks to can be
// played without touching the machine's buses. It activates only what the test puts in its service
// folders: never the machine's own services, whichever desktops are installed.

#include "TestSupport.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class PrivateBus {
public:
    // `serviceFolders`: folders of .service files the bus may activate; none by default.
    explicit PrivateBus(const QStringList& serviceFolders = {}) {
        if (!m_folder.isValid())
            return;
        QString folders;
        for (const QString& folder : serviceFolders)
            folders += QStringLiteral("<servicedir>%1</servicedir>").arg(folder.toHtmlEscaped());
        // A session bus in every respect but where it looks for services.
        QFile configuration(m_folder.filePath(QStringLiteral("bus.conf")));
        if (!configuration.open(QIODevice::WriteOnly))
            return;
        configuration.write(
            QStringLiteral(R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  %1
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)")
                .arg(folders)
                .toUtf8());
        configuration.close();
        m_daemon.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--config-file=") + configuration.fileName(),
                        QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        if (m_daemon.waitForStarted() && m_daemon.waitForReadyRead(5000))
            m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    }
    ~PrivateBus() {
        m_daemon.kill();
        m_daemon.waitForFinished();
    }
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    // Empty when dbus-daemon (installed by scripts/bootstrap) did not start.
    const QString& address() const { return m_address; }
    // A connection of its own to the bus, named `name` in this process.
    QDBusConnection connect(const QString& name) const {
        return QDBusConnection::connectToBus(m_address, name);
    }
    // Waits until something on the bus owns `name`; false when nothing does after `timeoutMs`.
    bool waitForName(const QString& name, int timeoutMs = 30000) const {
        QDBusConnection bus = connect(QStringLiteral("waiting"));
        return waitUntil([&] { return bus.interface()->isServiceRegistered(name).value(); }, timeoutMs);
    }

private:
    QTemporaryDir m_folder;
    QProcess m_daemon;
    QString m_address;
};
