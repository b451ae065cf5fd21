#!/usr/bin/env python3
"""Reads a tab report with Python's csv module and compares it with exiftool -T.

usage: check_tab_report.py REPORT SAMPLES_DIR
Prints one line per disagreement and "rows N" at the end; exits 1 on any disagreement.
"""
import csv
import subprocess
import sys

HEADER = ["Path", "Name", "Date", "Time", "Zoom", "Shutter", "FNumber", "Program", "Exposure Bias",
          "Brightness EV", "Exposure EV", "ISO Speed", "Metering Mode", "White Balance", "Focal Length",
          "Field of View (h,v)", "Macro", "Flash", "Resolution", "Picture Number", "File Size", "Quality",
          "Dimensions", "Make", "Model", "Software", "Comments"]
MONTHS = ["Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"]

# Deliberate differences, by file:
# - 30-type_error.jpg stores its EXIF sub-directory offset as text; the reader takes the entry as
#   stored and finds no sub-directory, so its date and exposure stay empty.
NO_SUB_IFD = {"30-type_error.jpg"}
# Everywhere:
# - Make and model keep trailing blanks as the camera wrote them; exiftool trims them.
# - A file with EXIF data but no Model entry has the model "unknown" (exiftool: none).
# - An APP12 file's make and model come from its text, which exiftool does not name; its date
#   and exposure are compared with exiftool's PictureInfo values.
# - The frame size is searched in the first 64 KiB of an EXIF file; a frame header further on
#   leaves the dimensions 0x0.
# - The capture date is DateTimeOriginal; DateTimeDigitized stands in when it is missing or
#   unreadable.


def exiftool(samples):
    tags = ["FileName", "EXIF:Make", "EXIF:Model", "EXIF:DateTimeOriginal", "EXIF:CreateDate",
            "EXIF:ExposureTime", "File:ImageWidth", "File:ImageHeight", "PictureInfo:DateTimeOriginal",
            "PictureInfo:ExposureTime", "EXIF:ExifVersion"]
    out = subprocess.run(["exiftool", "-T", "-n", "-q", "-q", "-charset", "exif=latin1"] +
                         ["-" + t for t in tags] + ["-ext", "jpg", samples],
                         capture_output=True, check=False).stdout.decode("latin-1")
    rows = {}
    for line in out.splitlines():
        cols = [("" if c == "-" else c) for c in line.split("\t")]
        cols += [""] * (len(tags) - len(cols))
        rows[cols[0]] = dict(zip(tags, cols))
    return rows


def seconds(text):
    if text.startswith("1/"):
        return 1.0 / float(text[2:])
    return float(text)


def date_text(stamp):
    if len(stamp) < 19 or stamp.startswith("0000"):
        return None
    y, m, d = int(stamp[0:4]), int(stamp[5:7]), int(stamp[8:10])
    return "%s %d %d" % (MONTHS[m - 1], d, y)


def main():
    report, samples = sys.argv[1], sys.argv[2]
    with open(report, newline="", encoding="latin-1") as f:
        rows = list(csv.reader(f, delimiter="\t"))
    problems = []
    if not rows or rows[0] != HEADER:
        problems.append("header %r" % (rows[:1],))
    want = exiftool(samples)
    for row in rows[1:]:
        if len(row) != len(HEADER):
            problems.append("%d fields: %r" % (len(row), row[:2]))
            continue
        r = dict(zip(HEADER, row))
        name = r["Name"]
        x = want.get(name)
        if x is None:
            problems.append("%s: not listed by exiftool" % name)
            continue
        exif = x["EXIF:ExifVersion"] != "" or x["EXIF:Make"] != "" or x["EXIF:Model"] != ""
        app12 = not exif and x["PictureInfo:DateTimeOriginal"] != ""
        if not app12:
            if r["Make"].strip() != x["EXIF:Make"].strip():
                problems.append("%s: make %r, exiftool %r" % (name, r["Make"], x["EXIF:Make"]))
            model = x["EXIF:Model"].strip()
            if r["Model"].strip() != model and not (model == "" and r["Model"] in ("", "unknown")):
                problems.append("%s: model %r, exiftool %r" % (name, r["Model"], model))
        if name not in NO_SUB_IFD:
            if app12:
                date = date_text(x["PictureInfo:DateTimeOriginal"])
            else:
                date = date_text(x["EXIF:DateTimeOriginal"]) or date_text(x["EXIF:CreateDate"])
            if date and r["Date"] != date:
                problems.append("%s: date %r, exiftool %r" % (name, r["Date"], date))
            exposure = x["PictureInfo:ExposureTime" if app12 else "EXIF:ExposureTime"]
            if exposure:
                try:
                    got, expected = seconds(r["Shutter"]), float(exposure)
                    if abs(got - expected) > expected * 0.03:
                        problems.append("%s: shutter %r, exiftool %s" % (name, r["Shutter"], exposure))
                except (ValueError, ZeroDivisionError):
                    problems.append("%s: shutter %r, exiftool %s" % (name, r["Shutter"], exposure))
        dims = r["Dimensions"]
        if dims != "0x0" and dims != "%sx%s" % (x["File:ImageWidth"], x["File:ImageHeight"]):
            problems.append("%s: dimensions %r, exiftool %sx%s" % (name, dims, x["File:ImageWidth"],
                                                                   x["File:ImageHeight"]))
    for p in problems:
        print(p)
    print("rows %d" % (len(rows) - 1))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
