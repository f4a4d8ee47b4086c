"""The Python module against orvask-cli: the same options give the same values."""

import csv
import io
import json
import math
import os
import signal
import subprocess
import threading
import time
import unittest
import warnings

import numpy as np

import orvask

CLI = os.environ["ORVASK_CLI"]


def cli(*args, status=0):
    r = subprocess.run([CLI, *args], capture_output=True, text=True)
    if r.returncode != status:
        raise AssertionError(f"{args}: exit {r.returncode}: {r.stderr}")
    return r


def without_timings(figures):
    return {k: v for k, v in figures.items() if k not in ("compute_ms", "search_ms")}


def cli_json(*args):
    return without_timings(json.loads(cli(*args, "--json").stdout))


def options(kwargs):
    """The CLI's words for fly's keyword arguments."""
    words = []
    for key, value in kwargs.items():
        if key == "corridor":
            value = f"{value[0]}:{value[1]}"
        words += ["--" + key.replace("_", "-"), str(value)]
    return words


# Flights of both models: defaults, exact texts, a braking, every 50th step.
FLIGHTS = [
    {},
    {"speed": "3.10378766066476961642", "angle": "224.362605714990191785", "days": "10"},
    {"speed": 3.05, "angle": 230, "brake": 0.5, "brake_hours": 60.5, "model": "converged"},
    {"days": 2, "model": "converged"},
]


class FlyAgainstExport(unittest.TestCase):
    def test_states_are_the_exports_values(self):
        for kwargs in FLIGHTS:
            for every in (1, 50):
                with self.subTest(kwargs=kwargs, every=every):
                    table = cli("export", "--csv", "-", "--every", str(every), *options(kwargs))
                    rows = list(csv.DictReader(io.StringIO(table.stdout)))
                    exact = orvask.fly(**kwargs, every=every, dtype=np.longdouble)
                    double = orvask.fly(**kwargs, every=every)
                    self.assertEqual(len(exact.x), len(rows))
                    np.testing.assert_array_equal(exact.step, [int(r["step"]) for r in rows])
                    for name, column in [("t", "t_s"), ("x", "x_km"), ("y", "y_km"),
                                         ("vx", "vx_km_s"), ("vy", "vy_km_s"),
                                         ("moon_x", "x_moon_km"), ("moon_y", "y_moon_km"),
                                         ("earth_x", "x_earth_km"), ("earth_y", "y_earth_km")]:
                        written = np.array([np.longdouble(r[column]) for r in rows])
                        self.assertEqual(getattr(exact, name).dtype, np.longdouble)
                        self.assertEqual(getattr(double, name).dtype, np.float64)
                        # 21 digits read back the extended value exactly; the doubles are it
                        # rounded once.
                        np.testing.assert_array_equal(getattr(exact, name), written, name)
                        np.testing.assert_array_equal(getattr(double, name),
                                                      written.astype(np.float64), name)
                    # The table rounds the Jacobi integral to 12 decimals.
                    np.testing.assert_allclose(exact.jacobi,
                                               [float(r["jacobi_km2_s2"]) for r in rows],
                                               rtol=0, atol=0.51e-12)

    def test_summary_is_the_summarys_json(self):
        for kwargs in FLIGHTS + [{"days": 0}, {"corridor": (-100, 20000), "angle": 227}]:
            with self.subTest(kwargs=kwargs):
                self.assertEqual(orvask.fly(**kwargs).summary,
                                 cli_json("summary", *options(kwargs)))

    def test_a_text_keeps_every_digit(self):
        exact = orvask.fly(speed="3.10378766066476961642", days=10, dtype=np.longdouble)
        self.assertIsNone(orvask.fly(days=0).summary["moon_closest_km"])
        self.assertEqual(exact.summary["speed_text"], "3.104")  # the field's text, as printed
        same = orvask.fly(speed=np.longdouble("3.10378766066476961642"), days=10,
                          dtype=np.longdouble)
        np.testing.assert_array_equal(same.x, exact.x)
        # The double nearest the text starts another flight.
        other = orvask.fly(speed=3.10378766066476961642, days=10, dtype=np.longdouble)
        self.assertNotEqual(other.x[-1], exact.x[-1])


SWEEPS = [
    ("3.08:3.10:0.01", "224:226:1", {}),
    ((3.103, 3.105, 0.001), (224.3, 224.5, 0.1), {"days": 10, "corridor": (-2000, 2000)}),
    ("3.08:3.09:0.01", "226:227:1", {"model": "converged", "brake": 0.9, "jobs": 2}),
]


class SweepAgainstSweepCsv(unittest.TestCase):
    def test_columns_are_the_tables_values(self):
        for speeds, angles, kwargs in SWEEPS:
            with self.subTest(speeds=speeds, angles=angles, kwargs=kwargs):
                spec = lambda a: a if isinstance(a, str) else ":".join(map(str, a))
                table = cli("sweep", "--speed", spec(speeds), "--angle", spec(angles),
                            "--csv", "-", *options(kwargs))
                rows = list(csv.DictReader(io.StringIO(table.stdout)))
                got = orvask.sweep(speeds, angles, **kwargs)
                shape = (len(got["speeds"]), len(got["angles"]))
                self.assertEqual(shape[0] * shape[1], len(rows))
                np.testing.assert_array_equal(got["speeds"], got["speed_km_s"][:, 0])
                np.testing.assert_array_equal(got["angles"], got["angle_deg"][0, :])
                for column in rows[0]:
                    values = got[column].ravel()
                    self.assertEqual(got[column].shape, shape, column)
                    for value, row in zip(values, rows):
                        text = row[column]
                        if column == "outcome":
                            self.assertEqual(orvask.OUTCOMES[value], text)
                        elif got[column].dtype.kind in "iu":
                            self.assertEqual(value, int(text), column)
                        elif got[column].dtype.kind == "f":
                            if text == "":
                                self.assertTrue(math.isnan(value), column)
                            else:
                                self.assertEqual(value, float(text), column)
                        else:
                            self.assertEqual(value, text, column)

    def test_the_gil_is_released_while_it_runs(self):
        ticks = 0
        worker = threading.Thread(target=orvask.sweep,
                                  args=("3.0:3.2:0.01", "220:225:1"), kwargs={"jobs": 2})
        worker.start()
        while worker.is_alive():
            time.sleep(0.001)
            ticks += 1
        self.assertGreater(ticks, 20)

    def test_ctrl_c_stops_it(self):
        # About 20,000 flights of 15 days: many seconds on any machine.
        timer = threading.Timer(0.3, os.kill, (os.getpid(), signal.SIGINT))
        start = time.monotonic()
        timer.start()
        with self.assertRaises(KeyboardInterrupt):
            orvask.sweep("3.0:3.2:0.001", "220:230:0.1", days=15)
        self.assertLess(time.monotonic() - start, 5)


class Errors(unittest.TestCase):
    def test_bad_input_raises_with_the_clis_message(self):
        cases = [
            (orvask.fly, {"speed": "abc"}, ValueError,
             "--speed: 'abc' is not a valid floating point value"),
            (orvask.fly, {"model": "exact"}, ValueError, "--model: unknown model 'exact'"),
            (orvask.fly, {"every": 0}, ValueError, "--every"),
            (orvask.fly, {"corridor": (60, 10)}, ValueError, "LOW below HIGH"),
            (orvask.fly, {"burns": [(60, 0.1, 0)]}, ValueError, "burns"),
            (orvask.fly, {"dtype": np.float32}, ValueError, "dtype"),
            (orvask.fly, {"speed": True}, TypeError, "speed"),
            (orvask.fly, {"angle": [226]}, TypeError, "angle"),
            (orvask.sweep, {"speeds": "3.4:3.5:0.1", "angles": "220:221:1"}, ValueError,
             "--speed"),
            (orvask.sweep, {"speeds": (3.0, 3.1), "angles": "220:221:1"}, ValueError, "speeds"),
            (orvask.fly, {"brake": 0, "brake_hours": 5, "days": 15}, FloatingPointError,
             "Invalid floating point operation (step 45020)"),
            (orvask.find_free_return, {"days": 2, "jobs": 4}, orvask.NoResult, "not converged"),
        ]
        for function, kwargs, error, message in cases:
            with self.subTest(kwargs=kwargs):
                with self.assertRaises(error) as caught:
                    function(**kwargs)
                self.assertIn(message, str(caught.exception))

    def test_clamped_values_warn_as_the_cli_notes(self):
        for kwargs in [{"speed": 5}, {"angle": -5, "days": 20}, {"brake": 1.5}]:
            with self.subTest(kwargs=kwargs):
                notes = cli("summary", *options(kwargs)).stderr.splitlines()
                with warnings.catch_warnings(record=True) as caught:
                    warnings.simplefilter("always")
                    figures = orvask.fly(**kwargs).summary
                self.assertEqual(["orvask-cli: " + str(w.message) for w in caught], notes)
                self.assertTrue(all(w.category is UserWarning for w in caught))
                self.assertEqual(figures, cli_json("summary", *options(kwargs)))


class Helpers(unittest.TestCase):
    def test_find_free_return_is_the_commands(self):
        found = orvask.find_free_return(jobs=4)
        self.assertEqual(without_timings(found), cli_json("find-free-return", "--jobs", "4"))
        self.assertEqual(found["speed_text"], "3.10378765788838802413")
        self.assertEqual(found["outcome"], "free-return")
        flown = orvask.fly(speed=found["speed_text"], angle=found["angle_text"], days=10)
        self.assertEqual(flown.summary["perigee_alt_km"], found["perigee_alt_km"])

    def test_jacobi_of_the_states_is_the_flights(self):
        f = orvask.fly(model="converged")
        np.testing.assert_array_equal(orvask.jacobi(f.x, f.y, f.vx, f.vy, f.t), f.jacobi)

    def test_lagrange_points_at_rest_in_the_turning_frame(self):
        points = orvask.lagrange_points()
        self.assertEqual(sorted(points), ["L1", "L2", "L3", "L4", "L5"])
        moon = orvask.fly(days=0).moon_x[0]
        x1, y1 = points["L1"]
        self.assertTrue(0 < x1 < moon and y1 == 0)
        self.assertTrue(points["L2"][0] > moon and points["L3"][0] < 0)
        self.assertAlmostEqual(points["L4"][1], -points["L5"][1])
        # At rest in the turning frame: inertial velocity ω × r at t = 0.
        omega = 2 * math.pi / (27.321582 * 86400)
        j1 = orvask.jacobi(x1, y1, -omega * y1, omega * x1)
        self.assertAlmostEqual(j1, orvask.fly(days=0).summary["jacobi_l1_km2_s2"], places=8)

    def test_every_function_says_what_it_does(self):
        for function in (orvask.fly, orvask.sweep, orvask.find_free_return, orvask.jacobi,
                         orvask.lagrange_points, orvask.Flight):
            with self.subTest(function=function.__name__):
                self.assertGreater(len(function.__doc__), 100)
        self.assertIn("dtype", orvask.fly.__doc__)


if __name__ == "__main__":
    unittest.main()
