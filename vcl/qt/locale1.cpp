/*
 * Subscribes to a D-Bus property signal on construction; the slot that the signal then calls turns
 * a changed Locale into plain strings for the global Application.
 */
#include "vcl/qt/locale1.h"

#include <string>
#include <vector>

#include <QDBusConnection>

#include "vcl/application.h"

namespace vcl::qt {

namespace {

const char* const kService = "org.freedesktop.locale1";
const char* const kPath = "/org/freedesktop/locale1";

}  // namespace

Locale1Listener::Locale1Listener() {
    // SLOT is matched as text at run time, so its types must change together with the slot's
    // parameters.
    QDBusConnection::systemBus().connect(QLatin1String(kService), QLatin1String(kPath),
                                         QStringLiteral("org.freedesktop.DBus.Properties"),
                                         QStringLiteral("PropertiesChanged"), this,
                                         SLOT(PropertiesChanged(QString, QVariantMap, QStringList)));
}

void Locale1Listener::PropertiesChanged(const QString& interfaceName, const QVariantMap& changed, const QStringList&) {
    // The interface bears the same name as the service, hence kService here; a Locale listed only
    // as invalidated brings no value and is passed over.
    if (interfaceName != QLatin1String(kService) || !changed.contains(QStringLiteral("Locale"))) return;
    std::vector<std::string> assignments;
    for (const QString& assignment : changed.value(QStringLiteral("Locale")).toStringList())
        assignments.push_back(assignment.toStdString());
    // Without an Application the announcement is dropped, not kept for later.
    if (Application != nullptr) Application->RegionalFormatAnnounced(assignments);
}

}  // namespace vcl::qt
