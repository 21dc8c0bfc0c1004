/*
 * Keeps the person's settings in an INI file through QSettings. setString goes through setValue,
 * so every write, string or not, is synced to disk before it returns.
 */
#include "SettingsDefaults.h"

#include <QStandardPaths>

namespace corvane {

QString SettingsDefaults::standardPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Kestrin/Kestrin.conf");
}

SettingsDefaults::SettingsDefaults(const QString& path)
    : m_settings(path, QSettings::IniFormat) {}

std::optional<QString> SettingsDefaults::string(const QString& key) const {
    const QVariant value = m_settings.value(key);
    // A key never set gives an invalid QVariant, so the answer is nothing rather than an empty
    // string.
    if (!value.isValid())
        return std::nullopt;
    return value.toString();
}

void SettingsDefaults::setString(const QString& key, const QString& value) {
    setValue(key, value);
}

QVariant SettingsDefaults::value(const QString& key) const {
    return m_settings.value(key);
}

void SettingsDefaults::setValue(const QString& key, const QVariant& value) {
    m_settings.setValue(key, value);
    m_settings.sync();
}

} // namespace corvane
