#!/usr/bin/env python3
"""Writes Beispiel.kvm, a sample operating log of a QVL 24 controller.

Sixteen days of a roadworks signal in March 2024: daily start and end,
program changes by the clock and on request, green-wave input, lamp and
status faults with the group states at the failure, a mains failure, an
internal fault, monitoring switched off and on, and the read-out at the
end. The file has the exact ".kvm" form: line 0 the 113-character header,
then one entry line per entry (fixed columns, Windows-1252), every line
ended by CR LF. The entries are made with a fixed seed, so running the
script again gives the same file.

    python3 examples/make_sample_log.py [output file]
"""

import datetime
import random
import sys
from pathlib import Path

START = datetime.datetime(2024, 3, 4, 6, 0, 0)
DAYS = 16
GROUPS = 8  # signal groups of the junction
CPU = "V4.2"  # CPU version in the trailer of the newer entries
CPU_FROM = datetime.date(2024, 3, 18)  # software update on that day

# Group names as the controller keeps them (10 characters, blank-padded).
NAMES = ["K1 Nord", "K2 Süd", "K3 Ost", "K4 West", "F1 Nord", "F2 Süd", "F3 Ost", "F4 West"]

rng = random.Random(1994)


def header(read_out: datetime.datetime, entries: int) -> str:
    fields = [
        "997",
        "KVM-File - Do not Edit!   0",
        "4.00",  # version of the evaluation program
        "2417",  # controller serial number
        "V3.21 ",  # firmware
        read_out.strftime("%d.%m.%Y"),
        read_out.strftime("%H:%M:%S"),
        "0004711815",  # flash serial
        "0000524288",  # memory size in bytes
        "%010d" % (entries * 64),  # user log in bytes
        "0000016384",  # master log in bytes
        "0000000003",  # flash reference
        "1",  # user log
    ]
    line = "".join(fields)
    assert len(line) == 113, len(line)
    return line


class Log:
    def __init__(self):
        self.lines = []
        self.program = 1

    def entry(self, code: int, when: datetime.datetime, info: dict = None, second: int = None, tu: int = 0):
        """One entry: code, date, time, program, "Tu", cycle second, then
        the information fields at their positions (1-based)."""
        if second is None:
            second = rng.randrange(0, 90)
        line = "%03d%s%s%02d%03d%03d" % (
            code,
            when.strftime("%d.%m.%Y"),
            when.strftime("%H:%M:%S"),
            self.program,
            tu,
            second,
        )
        assert len(line) == 29
        for pos, text in sorted((info or {}).items()):
            if len(line) < pos - 1:
                line += " " * (pos - 1 - len(line))
            line = line[: pos - 1] + text + line[pos - 1 + len(text):]
        line = line.ljust(64)  # the trailer after the widest field (32 to 63)
        if when.date() >= CPU_FROM:
            line += "^" + CPU + "^"
        self.lines.append(line)


def name(group: int) -> str:
    return NAMES[group - 1].ljust(10)


def states(pattern: str) -> str:
    """The state characters of the groups, padded to twelve."""
    return pattern.ljust(12, "0")


# The programs of the signal plan and their names (32 characters in the
# entry of the current program).
PROGRAMS = {1: "Grundprogramm", 2: "Frühverkehr", 3: "Spätverkehr"}

# State characters: 1 red, 2 green, 3 red-amber, 4 amber, 0 off, 5 amber flashing.
RUNNING = ["11221122", "22112211", "14221422", "31143114"]
FLASHING = "55555555"


def change(log: Log, when: datetime.datetime, program: int, second: int = None):
    """A program change: the program left and the second it was left in,
    the new program and its start second; then the current program."""
    left = rng.randrange(0, 90) if second is None else second
    start = rng.randrange(0, 90)
    info = {30: "%02d" % log.program, 32: "%03d" % left, 35: "%02d" % program, 37: "%03d" % start}
    log.program = program
    log.entry(261, when, info, second=start)
    log.entry(275, when, {30: "%02d" % program, 32: PROGRAMS[program].ljust(32)}, second=start)


def day(log: Log, date: datetime.datetime, n: int):
    t = date.replace(hour=6, minute=rng.randrange(0, 20), second=rng.randrange(0, 60))

    def later(minutes_min: int, minutes_max: int) -> datetime.datetime:
        nonlocal t
        t += datetime.timedelta(minutes=rng.randrange(minutes_min, minutes_max), seconds=rng.randrange(0, 60))
        return t

    log.program = 0
    log.entry(252, t, {30: "01"}, second=0)  # started at the keyboard
    log.entry(268, later(0, 1), second=0)
    log.entry(257, later(0, 1), second=0)
    change(log, later(0, 1), 1, second=0)
    log.entry(163, later(1, 5), {30: "01", 32: "01", 34: "01"})

    # Program changes by the clock, with requests in between.
    for program in (2, 3, 2):
        for _ in range(rng.randrange(1, 3)):
            log.entry(181, later(20, 90), {30: rng.choice(["01", "02", "03"])})
        change(log, later(5, 60), program)

    # A fault on some days: the lamp or status fault, the state of every
    # group at the failure, flashing, and the acknowledgement.
    if n in (2, 6, 9, 13):
        group = rng.randrange(1, GROUPS + 1)
        code = rng.choice([1, 2, 4, 5, 6, 8, 9])
        info = {30: "%02d" % group, 32: "%02d" % ((group + 1) // 2), 38: "00", 40: name(group)}
        if code >= 6:
            info = {30: "%02d" % group, 32: "%02d" % ((group + 1) // 2), 40: name(group)}
        log.entry(code, later(10, 120), info)
        log.entry(25, t, {30: "%02d" % GROUPS, 32: states(rng.choice(RUNNING))})
        log.entry(30, t, {30: "%02d" % GROUPS, 32: states(rng.choice(RUNNING))})
        log.entry(114, t)
        log.entry(186, later(0, 2), {30: "%02d" % GROUPS, 32: states(FLASHING)})
        log.entry(251, later(15, 70), {30: "01"})
        log.entry(186, t, {30: "%02d" % GROUPS, 32: states(RUNNING[0])})
    # A mains failure and the restart after it.
    if n == 11:
        gone = later(30, 60)
        back = gone + datetime.timedelta(minutes=7, seconds=12)
        t = back
        log.entry(102, back, {30: gone.strftime("%d.%m.%Y"), 40: gone.strftime("%H:%M:%S")})
        log.entry(104, t, second=0)
        log.entry(106, later(0, 1))
    # An internal fault after a memory check, acknowledged.
    if n == 15:
        log.entry(27, later(20, 60))
        log.entry(251, later(5, 20), {30: "01"})
    # Monitoring of one group switched off for a lamp change and on again.
    if n in (4, 16):
        log.entry(159, later(30, 90), {32: "01", 34: "00"})
        log.entry(178, t, {30: "10000000"})
        log.entry(160, later(10, 25), {32: "01", 34: "00"})
        log.entry(178, t, {30: "00000000"})
    # Weekly check of inputs, all-red settings and active groups.
    if n % 7 == 1:
        log.entry(173, later(5, 30), {30: "01000010"})
        log.entry(234, t, {30: "1210000012000000"})
        log.entry(176, t, {30: "%02d" % GROUPS, 32: "1" * GROUPS})
    if n == 8:
        log.entry(282, later(5, 30))

    # Evening: program 1, then the signals off.
    change(log, later(60, 180), 1)
    log.entry(163, later(1, 10), {30: "01", 32: "01", 34: "02"})
    off = max(t + datetime.timedelta(minutes=5), t.replace(hour=22, minute=rng.randrange(0, 10)))
    log.entry(267, off, second=0)


def main():
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).with_name("Beispiel.kvm")
    log = Log()
    for n in range(DAYS):
        day(log, START + datetime.timedelta(days=n), n)
    read_out = START + datetime.timedelta(days=DAYS, hours=1, minutes=42, seconds=7)
    log.program = 1
    log.entry(155, read_out - datetime.timedelta(seconds=3))
    lines = [header(read_out, len(log.lines))] + log.lines
    stamps = [datetime.datetime.strptime(line[3:21], "%d.%m.%Y%H:%M:%S") for line in log.lines]
    assert stamps == sorted(stamps), "entries out of order"
    for line in lines:
        assert len(line.encode("cp1252")) <= 255
    out.write_bytes(b"".join(line.encode("cp1252") + b"\r\n" for line in lines))
    print("%s: %d entries" % (out, len(log.lines)))


if __name__ == "__main__":
    main()
