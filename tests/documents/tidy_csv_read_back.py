#!/usr/bin/env python3
"""The tidy CSV export read back the way an analyst reads it: with Python's csv
module and datetime.fromisoformat. Each data-set kind is written from a small
data file by the program itself (convert, download and monitor with --tidy),
and the values, empty cells and times are checked against what the data set
holds.

usage: tidy_csv_read_back.py PROGRAM DATA_DIR
"""

import csv
import datetime
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import unittest

PROGRAM = ""
DATA_DIR = pathlib.Path()

# Central European time: the logged and manual samples (May) fall in summer
# time, the monitor samples (January) in winter time.
ZONE = "CET-1CEST,M3.5.0,M10.5.0/3"
SUMMER = datetime.timezone(datetime.timedelta(hours=2))
WINTER = datetime.timezone(datetime.timedelta(hours=1))

CHANNEL_COLUMNS = ["ch1_value", "ch1_sensor", "ch1_invalid", "ch2_value", "ch2_sensor", "ch2_invalid"]


def read_tidy(path):
    """The header fields, the column names and the rows of a tidy export."""
    raw = path.read_bytes()
    if raw.startswith(b"\xef\xbb\xbf"):
        raise AssertionError(f"{path}: starts with a byte-order mark")
    fields = {}
    with open(path, newline="", encoding="utf-8") as f:
        lines = f.read().splitlines(keepends=True)
    body = []
    for line in lines:
        if line.startswith("# "):
            key, _, value = line[2:].rstrip("\r\n").partition(": ")
            fields[key] = value
        else:
            body.append(line)
    rows = list(csv.reader(body))
    return fields, rows[0], rows[1:]


class TidyExport(unittest.TestCase):
    def setUp(self):
        self.folder = pathlib.Path(tempfile.mkdtemp(prefix="tidy_csv_"))
        (self.folder / "app").mkdir()
        self.env = dict(os.environ, TZ=ZONE, QT_QPA_PLATFORM="offscreen")
        self.env.pop("DISPLAY", None)

    def tearDown(self):
        shutil.rmtree(self.folder)

    def run_program(self, *arguments, expect=0):
        done = subprocess.run([PROGRAM, "--app-dir", str(self.folder / "app"), *arguments],
                              cwd=self.folder, env=self.env, capture_output=True, timeout=300)
        self.assertEqual(done.returncode, expect, done.stderr.decode("utf-8", "replace"))
        return done

    def convert(self, fixture):
        out = self.folder / (pathlib.Path(fixture).stem + ".csv")
        self.run_program("convert", str(DATA_DIR / fixture), str(out), "--tidy")
        return out

    def check_rows(self, rows, expected, zone):
        """expected: (no, local time, ch1 value, sensor, ch2 value, sensor, [failed]); None for no value."""
        self.assertEqual(len(rows), len(expected))
        for row, want in zip(rows, expected):
            no, local, ch1, sensor1, ch2, sensor2, *failed = want
            with self.subTest(no=no):
                self.assertEqual(int(row[0]), no)
                time = datetime.datetime.fromisoformat(row[1])
                self.assertEqual(time.utcoffset(), zone.utcoffset(None))
                self.assertEqual(time, local.replace(tzinfo=zone))
                for value, sensor, cells in ((ch1, sensor1, row[2:5]), (ch2, sensor2, row[5:8])):
                    self.assertEqual(cells[0], "" if value is None else value)
                    if value is not None:
                        float(cells[0])  # a number with a dot, whatever the locale
                    self.assertEqual(cells[1], sensor)
                    self.assertEqual(cells[2], "1" if value is None else "0")
                self.assertEqual(row[8:], [str(f) for f in failed])

    def test_logged(self):
        fields, columns, rows = read_tidy(self.convert("logged_missing_on_each_channel.LX1"))
        self.assertEqual(columns, ["no", "time"] + CHANNEL_COLUMNS)
        self.assertEqual(fields["kind"], "logged")
        self.assertEqual(fields["worker"], "佐藤")
        self.assertEqual(datetime.datetime.fromisoformat(fields["start_time"]),
                         datetime.datetime(2024, 5, 1, 9, tzinfo=SUMMER))
        self.assertEqual(datetime.datetime.fromisoformat(fields["end_time"]),
                         datetime.datetime(2024, 5, 1, 9, 3, tzinfo=SUMMER))
        self.assertEqual(int(fields["interval_seconds"]), 60)
        self.assertEqual([float(fields[k]) for k in ("ch1_lower_limit", "ch1_upper_limit",
                                                     "ch2_lower_limit", "ch2_upper_limit")],
                         [-5, 30, 10.5, 25])
        at = lambda minute: datetime.datetime(2024, 5, 1, 9, minute)
        self.check_rows(rows, [
            (1, at(0), "-1.5", "K", "18.0", "Pt"),
            (2, at(1), "10.0", "K", None, "Pt"),
            (3, at(2), "22.5", "K", "19.2", "Pt"),
            (4, at(3), None, "K", "18.6", "Pt"),  # 18.55: halves away from zero
        ], SUMMER)

    def test_manual(self):
        fields, columns, rows = read_tidy(self.convert("manual_missing_and_no_reading.LX2"))
        self.assertEqual(columns, ["no", "time"] + CHANNEL_COLUMNS)
        self.assertEqual(fields["kind"], "manual")
        self.assertEqual(fields["comment"], "bench, north")
        self.assertEqual(int(fields["samples"]), 3)
        at = lambda minute: datetime.datetime(2024, 5, 1, 8, minute)
        self.check_rows(rows, [
            (3, at(20), "812", "R", None, "Pt"),  # R in whole degrees; -500.1 is no reading
            (2, at(10), "-12.4", "K", "21.7", "Pt"),
            (1, at(0), None, "K", "21.6", "Pt"),
        ], SUMMER)

    def test_monitor(self):
        fields, columns, rows = read_tidy(self.convert("monitor_failed_and_invalid_whole_degrees.LX3"))
        self.assertEqual(columns, ["no", "time"] + CHANNEL_COLUMNS + ["failed"])
        self.assertEqual(fields["kind"], "monitor")
        self.assertEqual(fields["comment"], "夜間")
        self.assertEqual(float(fields["resolution"]), 1)
        at = lambda second: datetime.datetime(2024, 1, 15, 10, 0, second)
        self.check_rows(rows, [
            (1, at(0), "25", "K", "-2", "T", 0),
            (2, at(5), None, "K", "-3", "T", 0),
            (3, at(10), None, "K", None, "T", 1),
            (4, at(15), "24", "K", "-3", "T", 0),
        ], WINTER)

    def test_verbs_that_take_the_instrument(self):
        self.run_program("download", "--demo", "--manual", "m.csv", "--logged", "l.LX1", "--tidy")
        self.run_program("monitor", "--demo", "--interval", "1秒", "--samples", "1", "--out", "mon.csv",
                         "--tidy")
        for name, kind in (("m.csv", "manual"), ("mon.csv", "monitor")):
            fields, _, rows = read_tidy(self.folder / name)
            self.assertEqual(fields["kind"], kind)
            self.assertEqual(len(rows), int(fields["samples"]))
            for row in rows:
                datetime.datetime.fromisoformat(row[1])
        self.assertFalse((self.folder / "l.LX1").read_bytes().startswith(b"#"), "LX1 stays a data file")


if __name__ == "__main__":
    PROGRAM, DATA_DIR = os.path.abspath(sys.argv[1]), pathlib.Path(sys.argv[2]).resolve()
    unittest.main(argv=sys.argv[:1], verbosity=2)
