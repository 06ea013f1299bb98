'''A stand-in for the settings interface of the XDG desktop portal.

Read answers from a table of settings, after "read-delay" seconds, with a
text instead of the number when "text-value" is set; SetColorScheme changes
color-scheme and announces it with SettingChanged, as the portal does;
EmitSetting announces any setting without changing the table.
'''

import time

import dbus

BUS_NAME = 'org.freedesktop.portal.Desktop'
MAIN_OBJ = '/org/freedesktop/portal/desktop'
MAIN_IFACE = 'org.freedesktop.portal.Settings'
SYSTEM_BUS = False


def load(mock, parameters):
    scheme = parameters.get('color-scheme', 2)
    mock.settings = {('org.freedesktop.appearance', 'color-scheme'): dbus.UInt32(scheme)}
    mock.read_delay = parameters.get('read-delay', 0)
    mock.text_value = parameters.get('text-value', False)
    mock.time = time
    mock.AddMethods(MAIN_IFACE, [
        ('Read', 'ss', 'v',
         'self.time.sleep(self.read_delay)\n'
         'key = (args[0], args[1])\n'
         'if key not in self.settings:\n'
         '    raise dbus.exceptions.DBusException("Requested setting not found", '
         'name="org.freedesktop.portal.Error.NotFound")\n'
         'ret = dbus.String("dark", variant_level=1) if self.text_value else '
         'dbus.UInt32(self.settings[key], variant_level=1)'),
        ('SetColorScheme', 'u', '',
         'self.settings[("org.freedesktop.appearance", "color-scheme")] = dbus.UInt32(args[0])\n'
         'self.EmitSignal("org.freedesktop.portal.Settings", "SettingChanged", "ssv", '
         '["org.freedesktop.appearance", "color-scheme", dbus.UInt32(args[0], variant_level=1)])'),
        ('EmitSetting', 'ssu', '',
         'self.EmitSignal("org.freedesktop.portal.Settings", "SettingChanged", "ssv", '
         '[args[0], args[1], dbus.UInt32(args[2], variant_level=1)])'),
    ])
