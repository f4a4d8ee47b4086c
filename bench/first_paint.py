#!/usr/bin/env python3
"""Median start-up time to the window's first paint: runs first_paint N times on the X display
of $DISPLAY (e.g. an Xvfb server) and prints every figure and their median.

usage: first_paint.py BUILD_DIR [N]"""
import os
import statistics
import subprocess
import sys
import time

build, runs = sys.argv[1], int(sys.argv[2]) if len(sys.argv) > 2 else 15
figures = []
for _ in range(runs):
    env = dict(os.environ, ORVASK_LAUNCH_NS=str(time.monotonic_ns()))
    out = subprocess.run([os.path.join(build, "bench", "first_paint")], env=env,
                         capture_output=True, text=True, timeout=60).stdout
    figures.append(float(out.split("first_paint_ms=")[1].split()[0]))
print(" ".join(f"{f:.1f}" for f in figures))
print(f"median_ms={statistics.median(figures):.1f}")
