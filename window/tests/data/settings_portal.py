'''A stand-in for the settings interface of the XDG desktop portal.

Read answers from a table of settings; SetColorScheme changes color-scheme
and announces it with SettingChanged, as the portal does.
'''

import dbus

BUS_NAME = 'org.freedesktop.portal.Desktop'
MAIN_OBJ = '/org/freedesktop/portal/desktop'
MAIN_IFACE = 'org.freedesktop.portal.Settings'
SYSTEM_BUS = False


def load(mock, parameters):
    scheme = parameters.get('color-scheme', 2)
    mock.settings = {('org.freedesktop.appearance', 'color-scheme'): dbus.UInt32(scheme)}
    mock.AddMethods(MAIN_IFACE, [
        ('Read', 'ss', 'v',
         'key = (args[0], args[1])\n'
         'if key not in self.settings:\n'
         '    raise dbus.exceptions.DBusException("Requested setting not found", '
         'name="org.freedesktop.portal.Error.NotFound")\n'
         'ret = dbus.UInt32(self.settings[key], variant_level=1)'),
        ('SetColorScheme', 'u', '',
         'self.settings[("org.freedesktop.appearance", "color-scheme")] = dbus.UInt32(args[0])\n'
         'self.EmitSignal("org.freedesktop.portal.Settings", "SettingChanged", "ssv", '
         '["org.freedesktop.appearance", "color-scheme", dbus.UInt32(args[0], variant_level=1)])'),
    ])
