#!/usr/bin/env python3
# A GTK 3 window for the X11 desktop's tests: a check box (ticked), a radio button, a toggle
# button, a push button, a label and a text field. Touches the file given as the second argument once it is shown;
# with "--hang" as the third it then stops answering, as a hung application does.
import sys
import time

import gi

gi.require_version("Gtk", "3.0")
from gi.repository import GLib, Gtk  # noqa: E402

title, ready = sys.argv[1], sys.argv[2]
hang = len(sys.argv) > 3 and sys.argv[3] == "--hang"

window = Gtk.Window(title=title)
box = Gtk.Box(orientation=Gtk.Orientation.VERTICAL)
tick = Gtk.CheckButton(label="Tick")
tick.set_active(True)
box.add(tick)
box.add(Gtk.RadioButton(label="Radio"))
box.add(Gtk.ToggleButton(label="Toggle"))
box.add(Gtk.Button(label="Push"))
box.add(Gtk.Label(label="Words"))
field = Gtk.Entry()
box.add(field)
window.add(box)
window.connect("destroy", Gtk.main_quit)
window.show_all()
field.grab_focus()


def shown():
    with open(ready, "w"):
        pass
    if hang:
        GLib.idle_add(lambda: time.sleep(600))
    return False


# Time for the toolkit to publish the window on the accessibility bus.
GLib.timeout_add(500, shown)
Gtk.main()
