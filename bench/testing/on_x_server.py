#!/usr/bin/python3
"""Runs a command on a virtual X server of its own (Xvfb, on a display the server picks itself,
so that parallel tests never race for one), with Qt's X11 platform; the server ends with it.

    on_x_server.py COMMAND [ARGUMENTS...]"""

import os
import subprocess
import sys

read, write = os.pipe()
server = subprocess.Popen(
    ["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
    pass_fds=(write,), stderr=subprocess.DEVNULL)
os.close(write)
with os.fdopen(read) as f:
    display = f.readline().strip()
if not display:
    sys.exit("on_x_server: Xvfb gave no display")
try:
    env = dict(os.environ, DISPLAY=":" + display, QT_QPA_PLATFORM="xcb")
    code = subprocess.run(sys.argv[1:], env=env).returncode
finally:
    server.terminate()
    server.wait()
sys.exit(code)
