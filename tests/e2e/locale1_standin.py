#!/usr/bin/python3
"""A stand-in for systemd-localed on a private system bus: owns org.freedesktop.locale1, has
its Locale property and its SetLocale method, and announces each change with PropertiesChanged
as localed does. Prints "ready" once the name is owned.      usage: locale1_standin.py LANG=..."""
import sys

from gi.repository import Gio, GLib

INTERFACE = """
<node>
  <interface name="org.freedesktop.locale1">
    <property name="Locale" type="as" access="read"/>
    <method name="SetLocale">
      <arg name="locale" type="as" direction="in"/>
      <arg name="interactive" type="b" direction="in"/>
    </method>
  </interface>
</node>
"""
PATH = "/org/freedesktop/locale1"
NAME = "org.freedesktop.locale1"

locale = sys.argv[1:]


def call(connection, sender, path, interface, method, parameters, invocation):
    global locale
    if method != "SetLocale":
        invocation.return_dbus_error("org.freedesktop.DBus.Error.UnknownMethod", method)
        return
    locale = list(parameters.unpack()[0])
    changed = {"Locale": GLib.Variant("as", locale)}
    connection.emit_signal(None, PATH, "org.freedesktop.DBus.Properties", "PropertiesChanged",
                           GLib.Variant("(sa{sv}as)", (NAME, changed, [])))
    invocation.return_value(None)


def get(connection, sender, path, interface, name):
    return GLib.Variant("as", locale)


def acquired(connection, name):
    print("ready", flush=True)


def lost(connection, name):
    print("could not own " + name, file=sys.stderr, flush=True)
    loop.quit()


bus = Gio.bus_get_sync(Gio.BusType.SYSTEM, None)
info = Gio.DBusNodeInfo.new_for_xml(INTERFACE).interfaces[0]
bus.register_object(PATH, info, call, get, None)
Gio.bus_own_name_on_connection(bus, NAME, Gio.BusNameOwnerFlags.NONE, acquired, lost)
loop = GLib.MainLoop()
loop.run()
