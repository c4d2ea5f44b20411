#!/usr/bin/env python3
"""Measures the fitwright window under a virtual X server, from outside.

Input goes in through the X test extension (as xdotool sends it: a click is a
press and a release in the same instant); the times are those of the pixels
read back from the server. Prints one line per figure:

  first frame        time from start to the first picture, and whether that
                     picture already holds the tab bar
  banner, idle       CPU share of one core and wake-ups a second (context
                     switches of all threads) over a few seconds
  click to pixels    click on a tab until its pixels change (several clicks)
  free search        click on "Lancer la recherche" until the list changes
  held spin button   period of the steps of a held size button, fast phase
  held button        CPU share and wake-ups with a button held on an empty place
  screen saver       CPU share and wake-ups while the star field runs

Usage: tools/measure_window.py [--program PATH] [--screen WxH] [--scale N|fit]
                               [--seconds S]
Needs Xvfb, python3 and the X11 and XTest libraries (libx11-6, libxtst6).
"""

import argparse
import ctypes
import ctypes.util
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_ubyte)),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int)]


class X:
    """The few Xlib and XTest calls the measurements need."""

    def __init__(self, display):
        self.xlib = ctypes.CDLL(ctypes.util.find_library("X11"))
        self.xtst = ctypes.CDLL(ctypes.util.find_library("Xtst"))
        self.xlib.XOpenDisplay.restype = ctypes.c_void_p
        self.xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.xlib.XDefaultRootWindow.restype = ctypes.c_ulong
        self.xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.xlib.XGetImage.restype = ctypes.POINTER(XImage)
        self.xlib.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                        ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        self.xlib.XDestroyImage = None  # a macro in Xlib; XFree frees the data we own
        self.xlib.XFree.argtypes = [ctypes.c_void_p]
        self.xlib.XFlush.argtypes = [ctypes.c_void_p]
        self.xlib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                                   ctypes.c_ulong]
        self.xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                                ctypes.c_ulong]
        self.xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int,
                                                   ctypes.c_int, ctypes.c_ulong]
        self.xlib.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.xlib.XKeysymToKeycode.restype = ctypes.c_ubyte
        # Xlib's default error handler ends the process (and would leave the
        # server running): a failed request reads as nothing instead.
        handler_type = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
        self.on_error = handler_type(lambda display, event: 0)
        self.xlib.XSetErrorHandler.argtypes = [handler_type]
        self.xlib.XSetErrorHandler(self.on_error)
        self.dpy = self.xlib.XOpenDisplay(display.encode())
        if not self.dpy:
            raise RuntimeError("cannot open display " + display)
        self.root = self.xlib.XDefaultRootWindow(self.dpy)

    def region(self, x, y, w, h):
        """The screen's pixels in the rectangle, as bytes (4 per pixel)."""
        image = self.xlib.XGetImage(self.dpy, self.root, x, y, w, h, 0xFFFFFFFF, 2)  # ZPixmap
        if not image:
            return b""
        img = image.contents
        data = ctypes.string_at(img.data, img.bytes_per_line * img.height)
        self.xlib.XFree(img.data)
        self.xlib.XFree(image)
        return data

    def pixel(self, x, y):
        data = self.region(x, y, 1, 1)
        return (data[2], data[1], data[0]) if len(data) >= 3 else None

    def move(self, x, y):
        self.xtst.XTestFakeMotionEvent(self.dpy, 0, x, y, 0)
        self.xlib.XSync(self.dpy, 0)

    def button(self, down):
        self.xtst.XTestFakeButtonEvent(self.dpy, 1, 1 if down else 0, 0)
        self.xlib.XSync(self.dpy, 0)

    def click(self):
        """Press and release together, as xdotool click does."""
        self.xtst.XTestFakeButtonEvent(self.dpy, 1, 1, 0)
        self.xtst.XTestFakeButtonEvent(self.dpy, 1, 0, 0)
        self.xlib.XSync(self.dpy, 0)

    def key(self, keysym):
        code = self.xlib.XKeysymToKeycode(self.dpy, keysym)
        self.xtst.XTestFakeKeyEvent(self.dpy, code, 1, 0)
        self.xtst.XTestFakeKeyEvent(self.dpy, code, 0, 0)
        self.xlib.XSync(self.dpy, 0)


def usage_of(pid):
    """CPU clock ticks (user + system) and context switches of all threads."""
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    ticks = int(fields[11]) + int(fields[12])
    switches = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        with open(f"/proc/{pid}/task/{task}/status") as f:
            for line in f:
                if "ctxt_switches" in line:
                    switches += int(line.split()[1])
    return ticks, switches


def measure_usage(pid, seconds):
    t0, s0 = usage_of(pid)
    start = time.monotonic()
    time.sleep(seconds)
    t1, s1 = usage_of(pid)
    elapsed = time.monotonic() - start
    cpu = 100.0 * (t1 - t0) / os.sysconf("SC_CLK_TCK") / elapsed
    return cpu, (s1 - s0) / elapsed


def window_geometry(display, name="^fitwright$"):
    env = dict(os.environ, DISPLAY=display)
    wid = subprocess.run(["xdotool", "search", "--sync", "--name", name], env=env,
                         capture_output=True, text=True, timeout=30).stdout.split()[0]
    out = subprocess.run(["xdotool", "getwindowgeometry", "--shell", wid], env=env,
                         capture_output=True, text=True, timeout=30).stdout
    values = dict(line.split("=", 1) for line in out.split() if "=" in line)
    return wid, int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])


def wait_change(x, rect, before, limit=5.0):
    """Seconds until the rectangle's pixels differ from before (None: never)."""
    start = time.monotonic()
    while time.monotonic() - start < limit:
        if x.region(*rect) != before:
            return time.monotonic() - start
    return None


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--program", default=os.path.join(HERE, "..", "build-test", "app",
                                                          "fitwright"))
    parser.add_argument("--screen", default="1920x1080")
    parser.add_argument("--scale", default="2")
    parser.add_argument("--seconds", type=float, default=5.0)
    args = parser.parse_args()
    for tool in ("Xvfb", "xdotool"):
        if shutil.which(tool) is None:
            sys.exit(f"measure_window: {tool} is not installed")

    work = tempfile.mkdtemp(prefix="fitwright-measure-")
    # The server picks a free display itself and writes its number to a pipe.
    read_end, write_end = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                               args.screen + "x24", "-nolisten", "tcp"], pass_fds=(write_end,),
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    program = None
    try:
        with os.fdopen(read_end) as numbers:
            display = ":" + numbers.readline().strip()
        x = X(display)
        # A configuration folder of its own: the settings tab saves the saver's
        # delay, which must not reach the user's own configuration.
        env = dict(os.environ, DISPLAY=display, SDL_VIDEODRIVER="x11", SDL_AUDIODRIVER="dummy",
                   XDG_CONFIG_HOME=os.path.join(work, "config"),
                   FITWRIGHT_ADMIN_CONFIG=os.path.join(work, "admin.conf"))
        started = time.monotonic()
        program = subprocess.Popen([args.program, "--scale", args.scale, "--data-dir",
                                    os.path.join(work, "data")], env=env,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        _, wx, wy, ww, wh = window_geometry(display)
        screen_w, screen_h = (int(v) for v in args.screen.split("x"))
        if wx < 0 or wy < 0 or wx + ww > screen_w or wy + wh > screen_h:
            sys.exit(f"measure_window: the {ww}x{wh} window does not fit the {args.screen} screen")
        sx, sy = ww / 640.0, wh / 480.0

        def at(px, py):  # screen point of a surface point
            return int(wx + (px + 0.5) * sx), int(wy + (py + 0.5) * sy)

        # First frame: the picture's body turns white; is the tab bar there yet?
        body = at(320, 300)
        tab_label_row = (wx, at(0, 12)[1], ww, 1)
        first = None
        holds_tab_bar = None
        while time.monotonic() - started < 20:
            if x.pixel(*body) == (255, 255, 255):
                first = time.monotonic() - started
                row = x.region(*tab_label_row)
                holds_tab_bar = len(set(row[i:i + 3] for i in range(0, len(row), 4))) > 2
                break
        print(f"window: {ww}x{wh} at {wx},{wy} on a {args.screen} screen")
        print(f"first frame: {first * 1000:.0f} ms after start, holds the tab bar: "
              f"{'yes' if holds_tab_bar else 'no'}" if first else "first frame: not seen")

        time.sleep(0.5)
        cpu, wakeups = measure_usage(program.pid, args.seconds)
        print(f"banner: {cpu:.1f} % of a core, {wakeups:.0f} wake-ups/s")
        x.key(0x78)  # "x" stops the banner
        time.sleep(1.0)
        cpu, wakeups = measure_usage(program.pid, args.seconds)
        print(f"idle: {cpu:.1f} % of a core, {wakeups:.0f} wake-ups/s")

        # Click to pixels: alternate between the CHERCHER and CALCULER tabs.
        times = []
        for i in range(10):
            tab = (170, 12) if i % 2 == 0 else (60, 12)
            probe = at(200 if i % 2 == 0 else 90, 21)
            probe_rect = (probe[0], probe[1], 1, 1)
            x.move(*at(*tab))
            time.sleep(0.3)
            before = x.region(*probe_rect)
            start = time.monotonic()
            x.click()
            changed = wait_change(x, probe_rect, before)
            if changed is not None:
                times.append((time.monotonic() - start) * 1000)
            time.sleep(0.5)
        if times:
            print(f"click to pixels: median {statistics.median(times):.1f} ms, "
                  f"max {max(times):.1f} ms over {len(times)} of 10 clicks")
        else:
            print("click to pixels: no click acted")

        # Free search: from the CHERCHER tab, its launch button.
        x.move(*at(170, 12))
        time.sleep(0.2)
        x.click()
        time.sleep(1.0)
        list_rect = (*at(285, 243), int(340 * sx), int(95 * sy))
        before = x.region(*list_rect)
        x.move(*at(170, 343))
        time.sleep(0.3)
        start = time.monotonic()
        x.click()
        changed = wait_change(x, list_rect, before)
        print(f"free search: results {changed * 1000:.1f} ms after the click"
              if changed is not None else "free search: no results seen")
        x.key(0xFF1B)  # Esc ends the selection
        time.sleep(0.5)

        # Held spin button: the size on CALCULER, one step per change of its field.
        x.move(*at(60, 12))
        time.sleep(0.2)
        x.click()
        time.sleep(1.0)
        field = (*at(130, 62), int(60 * sx), int(20 * sy))
        x.move(*at(200, 68))
        time.sleep(0.3)
        x.button(True)
        time.sleep(1.0)  # past the slow first steps
        changes, last = 0, x.region(*field)
        start = time.monotonic()
        while time.monotonic() - start < 2.0:
            now = x.region(*field)
            if now != last:
                changes, last = changes + 1, now
        x.button(False)
        if changes:
            print(f"held spin button: a step every {2000.0 / changes:.1f} ms "
                  f"({changes} seen in 2 s)")
        else:
            print("held spin button: no steps seen")

        # A button held over an empty place: the waits see it and have nothing to do.
        x.move(*at(320, 300))
        time.sleep(0.3)
        x.button(True)
        time.sleep(0.3)
        cpu, wakeups = measure_usage(program.pid, args.seconds)
        x.button(False)
        print(f"button held on an empty place: {cpu:.1f} % of a core, {wakeups:.0f} wake-ups/s")
        time.sleep(0.5)

        # Screen saver: the settings tab's delay from 298 s up twice wraps to 2 s.
        x.move(*at(470, 12))
        time.sleep(0.2)
        x.click()
        time.sleep(1.0)
        for _ in range(2):
            x.move(*at(200, 68))
            time.sleep(0.1)
            x.click()
            time.sleep(0.4)
        x.move(*at(320, 300))
        time.sleep(6.0)  # the saver starts after the delay without a move
        saver_rect = (wx, wy, ww, wh)
        before = x.region(*saver_rect)
        time.sleep(0.5)
        running = x.region(*saver_rect) != before
        cpu, wakeups = measure_usage(program.pid, args.seconds)
        print(f"screen saver ({'running' if running else 'not seen'}): {cpu:.1f} % of a core, "
              f"{wakeups:.0f} wake-ups/s")
    finally:
        if program is not None:
            program.terminate()
            program.wait(timeout=10)
        server.terminate()
        server.wait(timeout=10)
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
