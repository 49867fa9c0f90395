#!/usr/bin/env python3
"""Checks what the bundle's end-to-end run made, from the driver's manifest,
with the native flac and metaflac (see bundle_e2e_driver_win32.cpp for the
lines). bundle_check.py MANIFEST CHECK_OGG_TAGS(0|1)"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tag"))
from tag_table import ogg_comments  # noqa: E402


def unix(path):
    return path[2:].replace("\\", "/") if path.startswith("Z:") else path


def run(*cmd):
    return subprocess.run(cmd, check=True, capture_output=True).stdout


def pcm(path):
    if path.endswith(".wav"):
        return open(path, "rb").read()[44:]
    return run("flac", "-d", "-s", "-c", "--force-raw-format", "--endian=little", "--sign=signed", path)


def main():
    manifest, check_ogg_tags = sys.argv[1], sys.argv[2] == "1"
    failures, checked, skipped = [], 0, 0
    for line in open(manifest, encoding="utf-8").read().splitlines():
        kind, *fields = line.split("\t")
        try:
            if kind == "audio":
                f, wav = unix(fields[0]), unix(fields[1])
                run("flac", "-t", "-s", f)
                if pcm(f) != pcm(wav):
                    failures.append(f"audio of {f} differs from {wav}")
            elif kind == "same":
                if pcm(unix(fields[0])) != pcm(unix(fields[1])):
                    failures.append(f"{fields[0]} differs from {fields[1]}")
            elif kind in ("tags", "oggtags"):
                f = unix(fields[0])
                if kind == "oggtags" and not check_ogg_tags:
                    skipped += 1
                    continue
                tags = ogg_comments(f) if f.endswith((".oga", ".ogg")) else \
                    run("metaflac", "--export-tags-to=-", f).decode("utf-8").splitlines()
                for want in fields[1:]:
                    if want not in tags:
                        failures.append(f"{f}: no {want} in {tags}")
            elif kind == "md5":
                f, listing, times = unix(fields[0]), unix(fields[1]), int(fields[2])
                md5 = run("metaflac", "--show-md5sum", f).decode().strip()
                text = open(listing, "rb").read()
                # The bundle's metaflac writes the name in UTF-8; only the MD5 is matched here.
                lines = [l.strip() for l in text.replace(b"\r", b"").split(b"\n")]
                n = sum(1 for l in lines if l.endswith(b":" + md5.encode()))
                if n != times:
                    failures.append(f"{listing}: the MD5 {md5} of {f} is there {n} times, expected {times}")
            else:
                failures.append(f"unknown manifest line: {line}")
                continue
            checked += 1
        except (subprocess.CalledProcessError, OSError) as e:
            failures.append(f"{line}: {e}")
    for f in failures:
        print("FAIL: " + f)
    note = f" ({skipped} Ogg-FLAC tag checks not enabled)" if skipped else ""
    print(f"native flac tools checked {checked} results{note}")
    if failures or checked < 10:
        sys.exit(1)


if __name__ == "__main__":
    main()
