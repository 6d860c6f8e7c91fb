// The Linux announcement of a changed regional format: systemd-localed's
// org.freedesktop.locale1 on the system bus signals PropertiesChanged of its Locale, a list
// of assignments such as {"LANG=de_DE.UTF-8", "LC_NUMERIC=en_US.UTF-8"}.
#pragma once

#include <QObject>
#include <QStringList>
#include <QVariantMap>

namespace vcl::qt {

// Listens on the system bus (DBUS_SYSTEM_BUS_ADDRESS, else the standard socket) while it
// lives and hands each announced Locale to Application->RegionalFormatAnnounced. Without a
// system bus it listens to nothing.
class Locale1Listener : public QObject {
    Q_OBJECT

public:
    Locale1Listener();

private slots:
    void PropertiesChanged(const QString& interfaceName, const QVariantMap& changed, const QStringList& invalidated);
};

}  // namespace vcl::qt
