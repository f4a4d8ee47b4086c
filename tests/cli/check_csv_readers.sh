#!/usr/bin/env bash
# check_csv_readers.sh CLI: a sweep's CSV as ordinary readers take it without options (Python's
# csv module, Debian's pandas, the sqlite3 shell): every row and field as the file has it, empty
# fields empty, numbers numbers, the fault row's message whole.
set -euo pipefail
cli=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir"
# Runs of every kind of row: impacts, a fault with its message, empty figures.
"$cli" sweep --speed 3.087:3.089:0.001 --angle 225:226:1 --brake 0 --brake-hours 5 --days 15 \
  --quiet --csv sweep.csv

# Debian's python3, which has python3-pandas, whatever python3 comes first on PATH.
/usr/bin/python3 - <<'PY'
import csv
import pandas

text = open("sweep.csv", newline="").read()
assert '"' not in text and text.endswith("\n")
cells = [line.split(",") for line in text[:-1].split("\n")]
header, rows = cells[0], cells[1:]
assert len(rows) == 6 and [r[3] for r in rows].count("fault") == 1, rows

with open("sweep.csv", newline="") as f:
    read = list(csv.DictReader(f))
assert [list(r) for r in read] == [header] * len(rows), "csv: header"
assert [list(r.values()) for r in read] == rows, "csv: fields"

frame = pandas.read_csv("sweep.csv")
assert list(frame.columns) == header, list(frame.columns)
assert len(frame) == len(rows)
for name in ("index", "speed_km_s", "moon_closest_km", "steps"):
    assert pandas.api.types.is_numeric_dtype(frame[name]), (name, frame[name].dtype)
for i, row in enumerate(rows):
    for name, field in zip(header, row):
        value = frame.at[i, name]
        if field == "":
            assert pandas.isna(value), (i, name, value)
        elif isinstance(value, str):
            assert value == field, (i, name, value)
        else:
            assert float(value) == float(field), (i, name, value)
PY

# sqlite3 makes a table of the CSV's columns; its rows printed back are the file's.
sqlite3 sweep.db '.import --csv sweep.csv sweep' '.headers on' '.separator ,' \
  'select * from sweep order by rowid' | cmp - sweep.csv
