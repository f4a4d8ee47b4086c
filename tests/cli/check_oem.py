"""check_oem.py CLI DOCS: export --oem read by the keyword = value rules of orbit ephemeris
messages (version 2.0) and compared with export --csv of the same flight; DOCS/free-return.oem
is the message of the default free return as export writes it now."""

import csv
import datetime
import io
import math
import os
import re
import subprocess
import sys
import tempfile

CLI = sys.argv[1]

HEADER = ["CCSDS_OEM_VERS", "CREATION_DATE", "ORIGINATOR"]
# The metadata keys in their order: (key, mandatory).
METADATA = [("OBJECT_NAME", True), ("OBJECT_ID", True), ("CENTER_NAME", True),
            ("REF_FRAME", True), ("REF_FRAME_EPOCH", False), ("TIME_SYSTEM", True),
            ("START_TIME", True), ("USEABLE_START_TIME", False), ("USEABLE_STOP_TIME", False),
            ("STOP_TIME", True), ("INTERPOLATION", False), ("INTERPOLATION_DEGREE", False)]
EPOCH = re.compile(r"\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}(\.\d+)?$")
KEY_VALUE = re.compile(r"([A-Z_]+) = (\S(.*\S)?)$")


def epoch_seconds(text):
    if not EPOCH.match(text):
        raise ValueError(f"not an epoch: {text!r}")
    whole, _, fraction = text.partition(".")
    t = datetime.datetime.strptime(whole, "%Y-%m-%dT%H:%M:%S")
    return (t - datetime.datetime(2000, 1, 1)).total_seconds() + float("0." + (fraction or "0"))


def read_oem(text):
    """The header and the segments (metadata, comments, states) of a message; raises
    ValueError where it breaks a rule."""
    lines = [line.strip() for line in text.splitlines()]
    lines = [line for line in lines if line]
    at = 0

    def key_value(line):
        m = KEY_VALUE.match(line)
        if not m:
            raise ValueError(f"not KEY = value: {line!r}")
        return m.group(1), m.group(2)

    header = {}
    for key in HEADER:
        while key != "CCSDS_OEM_VERS" and lines[at].startswith("COMMENT "):
            at += 1
        k, v = key_value(lines[at])
        if k != key:
            raise ValueError(f"header: {k} where {key} belongs")
        header[k] = v
        at += 1
    if header["CCSDS_OEM_VERS"] != "2.0":
        raise ValueError("not version 2.0")
    datetime.datetime.strptime(header["CREATION_DATE"], "%Y-%m-%dT%H:%M:%S")
    segments = []
    while at < len(lines):
        if lines[at] != "META_START":
            raise ValueError(f"META_START expected, got {lines[at]!r}")
        at += 1
        comments, metadata = [], {}
        while lines[at].startswith("COMMENT "):
            comments.append(lines[at][8:])
            at += 1
        order = [key for key, _ in METADATA]
        while lines[at] != "META_STOP":
            k, v = key_value(lines[at])
            if k not in order:
                raise ValueError(f"metadata: unknown or misplaced key {k}")
            order = order[order.index(k) + 1:]
            metadata[k] = v
            at += 1
        at += 1
        for key, mandatory in METADATA:
            if mandatory and key not in metadata:
                raise ValueError(f"metadata: no {key}")
        while at < len(lines) and lines[at].startswith("COMMENT "):
            at += 1
        states = []
        while at < len(lines) and lines[at] != "META_START":
            fields = lines[at].split()
            if len(fields) != 7:
                raise ValueError(f"data line of {len(fields)} fields: {lines[at]!r}")
            t = epoch_seconds(fields[0])
            if states and t <= states[-1][0]:
                raise ValueError(f"epoch not increasing: {fields[0]}")
            states.append((t, *map(float, fields[1:])))
            at += 1
        if not states:
            raise ValueError("a segment without states")
        if states[0][0] != epoch_seconds(metadata["START_TIME"]) or \
                states[-1][0] != epoch_seconds(metadata["STOP_TIME"]):
            raise ValueError("START_TIME or STOP_TIME is not the first or last epoch")
        segments.append((metadata, comments, states))
    return header, segments


def run(*args):
    r = subprocess.run([CLI, "export", *args], capture_output=True, text=True)
    if r.returncode != 0:
        raise SystemExit(f"export {args}: {r.stderr}")
    return r.stdout


OMEGA = 2 * math.pi / (27.321582 * 86400)  # rad/s


def close(a, b, scale):
    """Equal to 16 significant digits of a vector of size `scale`."""
    return abs(a - b) <= 1e-15 * scale


def check(args, epoch):
    folder = tempfile.mkdtemp()
    oem_path, csv_path = os.path.join(folder, "f.oem"), os.path.join(folder, "f.csv")
    run("--oem", oem_path, "--csv", csv_path, *args)
    text = open(oem_path).read()
    alone = run("--oem", "-", *args)
    creation = re.compile(r"CREATION_DATE = .*")
    assert creation.sub("", alone) == creation.sub("", text), "--oem alone writes another message"
    header, segments = read_oem(text)
    assert header["ORIGINATOR"] == "ORVASK", header
    rows = list(csv.DictReader(open(csv_path)))
    assert [m["OBJECT_NAME"] for m, _, _ in segments] == ["ORVASK PROBE", "MOON"], segments
    start = epoch_seconds(epoch)
    for (metadata, comments, states), moon in zip(segments, (False, True)):
        assert metadata["CENTER_NAME"] == "EARTH" and metadata["REF_FRAME"] == "ICRF"
        assert metadata["TIME_SYSTEM"] == "TDB" and metadata["START_TIME"] == epoch
        assert any("x-y plane" in c for c in comments), comments
        assert len(states) == len(rows), (len(states), len(rows))
        for state, row in zip(states, rows):
            t, x, y, z, vx, vy, vz = state
            value = lambda column: float(row[column])
            xe, ye = value("x_earth_km"), value("y_earth_km")
            if moon:
                px, py = value("x_moon_km"), value("y_moon_km")
                pvx, pvy = -OMEGA * py, OMEGA * px
            else:
                px, py, pvx, pvy = value("x_km"), value("y_km"), value("vx_km_s"), value("vy_km_s")
            want = (px - xe, py - ye, pvx + OMEGA * ye, pvy - OMEGA * xe)
            r, v = math.hypot(want[0], want[1]), math.hypot(want[2], want[3])
            assert t == start + int(row["t_s"]), (t, row["t_s"])
            assert z == 0 and vz == 0
            for got, expected, scale in zip((x, y, vx, vy), want, (r, r, v, v)):
                assert close(got, expected, scale), (row["step"], moon, got, expected)


def refused(text, why):
    try:
        read_oem(text)
    except (ValueError, IndexError):
        return
    raise AssertionError(f"the reader takes a message with {why}")


good = run("--oem", "-", "--every", "5000")
read_oem(good)
# The reader itself refuses the faults it is there to find.
for edit, why in [(lambda t: t.replace("CCSDS_OEM_VERS = 2.0", "CCSDS_OEM_VERS = 1.0"), "v1"),
                  (lambda t: t.replace("OBJECT_ID = ORVASK-1\n", ""), "no OBJECT_ID"),
                  (lambda t: t.replace("REF_FRAME = ICRF\nTIME_SYSTEM = TDB",
                                       "TIME_SYSTEM = TDB\nREF_FRAME = ICRF", 1), "keys swapped"),
                  (lambda t: re.sub(r"(e\+0\d) 0\.0+e\+00\n", r"\1\n", t, count=1), "6 fields"),
                  (lambda t: t.replace("2000-01-01T12:00:00 ", "2000-01-02T12:00:00 ", 1),
                   "epochs out of order")]:
    refused(edit(good), why)

for args, epoch in [([], "2000-01-01T12:00:00"),
                    (["--every", "225", "--days", "10", "--speed", "3.10378766066476961642",
                      "--angle", "224.362605714990191785", "--model", "converged",
                      "--epoch", "2024-02-28T23:59:59.5"], "2024-02-28T23:59:59.5"),
                    (["--days", "0", "--brake", "0.5", "--epoch", "1999-12-31T23:59:59"],
                     "1999-12-31T23:59:59")]:
    check(args, epoch)
# The message in the documentation is the one of the flight it names, but for when it was made.
shipped = open(os.path.join(sys.argv[2], "free-return.oem")).read()
read_oem(shipped)
fresh = run("--oem", "-", "--speed", "3.10378766066476961642", "--angle",
            "224.362605714990191785", "--days", "10", "--every", "225")
creation = re.compile(r"CREATION_DATE = .*")
assert creation.sub("", fresh) == creation.sub("", shipped), "docs/free-return.oem is stale"
print("checked", len(good.splitlines()), "lines, three flights and docs/free-return.oem")
