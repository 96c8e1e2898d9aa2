#!/usr/bin/python3
"""Measures the program's mean predictions against the true sky.

1. Lists the true instants (UTC, to the second) of every new and full moon, March and September
   equinox, and June and December solstice from 1901 to 2099 with PyEphem (Debian's
   python3-ephem, offline) and writes them to tests/data/true_events.csv.
2. Puts the library's own mean prediction beside each true event, with the mean_events tool that
   the test command builds (build/release/tools/mean_events).
3. Writes the table to docs/accuracy.md and the plot to docs/accuracy.png (Debian's
   python3-matplotlib).

Run from anywhere: tools/accuracy.py [--mean-events PATH]
(scripts/need-packages accuracy installs the Python modules it needs)
"""

import argparse
import datetime
import statistics
import subprocess
import sys
from pathlib import Path

import ephem
import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402

ROOT = Path(__file__).resolve().parent.parent
CSV = ROOT / "tests" / "data" / "true_events.csv"
DOC = ROOT / "docs" / "accuracy.md"
PLOT = ROOT / "docs" / "accuracy.png"
FIRST_YEAR, LAST_YEAR = 1901, 2099

PHASES = {"new_moon": ephem.next_new_moon, "full_moon": ephem.next_full_moon}
SEASONS = {
    "march_equinox": ephem.next_vernal_equinox,
    "june_solstice": ephem.next_summer_solstice,
    "september_equinox": ephem.next_autumnal_equinox,
    "december_solstice": ephem.next_winter_solstice,
}
KINDS = list(PHASES) + list(SEASONS)
LABELS = {
    "new_moon": "New moon",
    "full_moon": "Full moon",
    "march_equinox": "March equinox",
    "june_solstice": "June solstice",
    "september_equinox": "September equinox",
    "december_solstice": "December solstice",
}


def to_second(date):
    """An ephem date (UT) as a datetime, to the nearest second."""
    moment = ephem.Date(date).datetime() + datetime.timedelta(microseconds=500000)
    return moment.replace(microsecond=0)


def true_events():
    start = ephem.Date(f"{FIRST_YEAR}/1/1")
    end = ephem.Date(f"{LAST_YEAR + 1}/1/1")
    events = []
    for kind, following in PHASES.items():
        date = start
        while (date := following(date)) < end:
            events.append((to_second(date), kind))
            date = ephem.Date(date + 1)
    for kind, following in SEASONS.items():
        for year in range(FIRST_YEAR, LAST_YEAR + 1):
            events.append((to_second(following(f"{year}/1/1")), kind))
    return sorted(events)


def write_csv(events):
    with CSV.open("w", newline="\n") as out:
        out.write(
            f"# True new and full moons, equinoxes and solstices from {FIRST_YEAR} to "
            f"{LAST_YEAR}, UTC to the second.\n"
            f"# Made by tools/accuracy.py with PyEphem {ephem.__version__} (Debian "
            "python3-ephem); run that script to make it again.\n"
            "kind,utc\n"
        )
        for moment, kind in events:
            out.write(f"{kind},{moment:%Y-%m-%d %H:%M:%S}\n")


def mean_predictions(tool):
    """Per kind, (true instant, mean minus true in hours) for every event in the CSV."""
    if not Path(tool).is_file():
        sys.exit(f"{tool} is missing: run ./scripts/test.sh first, or name it with --mean-events")
    output = subprocess.run(
        [tool], stdin=CSV.open(), capture_output=True, text=True, check=True
    ).stdout
    parse = lambda text: datetime.datetime.strptime(text, "%Y-%m-%d %H:%M:%S")  # noqa: E731
    differences = {kind: [] for kind in KINDS}
    for line in output.splitlines()[1:]:
        kind, truth, mean = line.split(",")
        hours = (parse(mean) - parse(truth)).total_seconds() / 3600
        differences[kind].append((parse(truth), hours))
    return differences


def hours_and_minutes(hours, signed=False):
    minutes = round(abs(hours) * 60)
    sign = ("−" if hours < 0 else "+") if signed and minutes else ""
    return f"{sign}{minutes // 60} h {minutes % 60:02d} min"


def write_doc(differences):
    rows = []
    for kind in KINDS:
        signed = [hours for _, hours in differences[kind]]
        absolute = [abs(hours) for hours in signed]
        rows.append(
            f"| {LABELS[kind]} | {len(signed)} | {hours_and_minutes(statistics.median(absolute))} "
            f"| {hours_and_minutes(max(absolute))} | {hours_and_minutes(statistics.mean(signed), signed=True)} |"
        )
    table = "\n".join(rows)
    DOC.write_text(
        f"""# How far the mean events are from the true sky

The program predicts *mean* events: lunar phases step in whole and half mean synodic months from a
reference new moon, and equinoxes and solstices come from the mean polynomials in the year, with no
periodic corrections and no allowance for the difference between dynamical time and UTC. This page
measures what that costs, event by event, from {FIRST_YEAR} to {LAST_YEAR}.

The true instants come from PyEphem {ephem.__version__} (a full lunar and solar theory, Debian's
`python3-ephem`), in UTC to the second: `tests/data/true_events.csv`. Each mean prediction is asked
for shortly before its true event (half a mean synodic month before for the phases, twenty days
before for the equinoxes and solstices), exactly as the program computes it. A difference is the
mean prediction minus the true instant; the bias is the average signed difference.

| Event | Count | Median difference | Largest difference | Bias |
|---|---|---|---|---|
{table}

![Mean minus true instant, {FIRST_YEAR} to {LAST_YEAR}](accuracy.png)

The lunar phases swing by up to half a day either way because the Moon's orbit is eccentric and
perturbed by the Sun; the mean cycle averages that out. The equinoxes and solstices stay within
minutes: the mean polynomial follows the Sun well, and what is left is the periodic terms and
the minute or so between dynamical time and UTC.

`tests/astro/accuracy_test.cpp` holds the library to these figures. Everything here is made by
`tools/accuracy.py`.
"""
    )


def write_plot(differences):
    figure, (phases, seasons) = plt.subplots(2, 1, figsize=(10, 6.5), sharex=True)
    for axes, kinds, unit, scale in (
        (phases, PHASES, "hours", 1),
        (seasons, SEASONS, "minutes", 60),
    ):
        for kind in kinds:
            points = differences[kind]
            axes.plot(
                [truth for truth, _ in points],
                [hours * scale for _, hours in points],
                ".",
                markersize=2,
                label=LABELS[kind],
            )
        axes.axhline(0, color="black", linewidth=0.6)
        axes.set_ylabel(f"mean − true ({unit})")
        axes.legend(loc="upper left", bbox_to_anchor=(1.01, 1), markerscale=4, fontsize="small")
        axes.grid(alpha=0.3)
    phases.set_title("Lunar phases")
    seasons.set_title("Equinoxes and solstices")
    figure.tight_layout()
    figure.savefig(PLOT, dpi=100, metadata={"Software": None})


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument(
        "--mean-events",
        default=str(ROOT / "build" / "release" / "tools" / "mean_events"),
        help="the mean_events tool (default: %(default)s)",
    )
    arguments = parser.parse_args()
    write_csv(true_events())
    differences = mean_predictions(arguments.mean_events)
    write_doc(differences)
    write_plot(differences)
    print(f"wrote {CSV.relative_to(ROOT)}, {DOC.relative_to(ROOT)}, {PLOT.relative_to(ROOT)}")


if __name__ == "__main__":
    main()
