#!/usr/bin/env python3
"""Holds a plain mapped X window of a given size until it is ended, for a
player to draw into with --wid: hold_window.py WIDTHxHEIGHT+X+Y prints the
window's id, then waits. Xlib through ctypes: no module beyond Python's own."""
import ctypes
import re
import signal
import sys

m = re.fullmatch(r"(\d+)x(\d+)\+(\d+)\+(\d+)", sys.argv[1] if len(sys.argv) > 1 else "")
if not m:
    sys.exit("usage: hold_window.py WIDTHxHEIGHT+X+Y")
w, h, x, y = (int(v) for v in m.groups())
xlib = ctypes.CDLL("libX11.so.6")
xlib.XOpenDisplay.restype = ctypes.c_void_p
xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
xlib.XDefaultRootWindow.restype = ctypes.c_ulong
xlib.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                     ctypes.c_uint, ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong,
                                     ctypes.c_ulong]
xlib.XCreateSimpleWindow.restype = ctypes.c_ulong
xlib.XMapWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
xlib.XFlush.argtypes = [ctypes.c_void_p]
display = xlib.XOpenDisplay(None)
if not display:
    sys.exit("hold_window.py: no display")
# Black, as a video window is before its first picture.
window = xlib.XCreateSimpleWindow(display, xlib.XDefaultRootWindow(display), x, y, w, h, 0, 0, 0)
xlib.XMapWindow(display, window)
xlib.XFlush(display)
print(window, flush=True)
signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
signal.pause()
