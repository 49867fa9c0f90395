#!/usr/bin/env python3
"""Tag.exe over a table of names x schemes x options, on FLAC and Ogg-FLAC
files made by the native flac; the tags are read back with the native
metaflac (and, for Ogg-FLAC, from the Ogg pages), and the audio is checked
unchanged.

  tag_table.py native TAG_PROGRAM WORK_DIR
  tag_table.py wine TAG_EXE WORK_DIR WINE_RUN PREFIX_ROOT

"native" runs the native build once per case with the arguments split by
the Windows rules; "wine" writes every case as a line of one batch script
(in the ANSI code page, as Sonorell's scripts are) and runs it in Wine's cmd,
so Tag.exe parses the very command lines that Sonorell writes.
"""
import hashlib
import math
import os
import shutil
import struct
import subprocess
import sys
import wave

# name, Windows command line after "Tag.exe", expected status, expected tags
# (None: the file must stay byte for byte), tags that must survive.
CASES = [
    ("01 - Artist - Title.flac", '--auto', 0,
     {"TRACKNUMBER": "01", "ARTIST": "Artist", "TITLE": "Title"}, []),
    ("Café Band - Post (1995) - 03 - Hyperballad.flac", '--auto --scheme "A - L (Y) - N - T"', 0,
     {"ARTIST": "Café Band", "ALBUM": "Post", "DATE": "1995", "TRACKNUMBER": "03", "TITLE": "Hyperballad"}, []),
    ("07 晨曲.flac", '--auto --album "夜曲集" --genre "R&B" --year "2004"', 0,
     {"TRACKNUMBER": "07", "TITLE": "晨曲", "ALBUM": "夜曲集", "GENRE": "R&B", "DATE": "2004"}, []),
    ("02 - the müller concert.flac", '--auto --scheme "N - T" --Caps', 0,
     {"TRACKNUMBER": "02", "TITLE": "The Müller Concert"}, []),
    ("03 - loud - noise 100%.flac", '--auto --caps --comment "say ""hi"" & go" --artist "x"', 0,
     {"TRACKNUMBER": "03", "ARTIST": "X", "TITLE": "NOISE 100%", "COMMENT": 'SAY "HI" & GO'}, []),
    ("04 - Pictured - Song.flac", '--auto --artist "New Artist"', 0,
     {"ARTIST": "New Artist", "TITLE": "Song", "TRACKNUMBER": "04"},
     ["REPLAYGAIN_TRACK_GAIN=-3.00 dB", "LYRICS=la la"]),
    ("no tracknumber here.flac", '--auto --scheme "N - T"', 1, None, []),
    ("05 - Not audio.flac", '--auto', 1, None, []),
    ("06 - Ogg Band - Ogg Song.oga", '--auto --year "2011"', 0,
     {"TRACKNUMBER": "06", "ARTIST": "Ogg Band", "TITLE": "Ogg Song", "DATE": "2011"}, ["ENCODER_NOTE=kept"]),
    ("08 - Readonly - Song.flac", '--auto', 1, None, []),
    ("09 - Bad - Option.flac", '--auto --bogus', 2, None, []),
]
# Cases whose command line names two files: the first fails, the second is
# still tagged (and the status says a file failed).
PAIRS = [("no tracknumber here.flac", "10 - After - Failure.flac")]
READ_ONLY = "08 - Readonly - Song.flac"
NOT_AUDIO = "05 - Not audio.flac"
PICTURED = "04 - Pictured - Song.flac"


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def windows_split(line):
    """The argument rules of CommandLineToArgvW, for the native runs."""
    args, i, n = [], 0, len(line)
    while True:
        while i < n and line[i] in " \t":
            i += 1
        if i >= n:
            return args
        arg, quoted = "", False
        while i < n:
            c = line[i]
            if c == "\\":
                j = i
                while j < n and line[j] == "\\":
                    j += 1
                if j < n and line[j] == '"':
                    arg += "\\" * ((j - i) // 2)
                    if (j - i) % 2:
                        arg += '"'
                        j += 1
                    i = j
                else:
                    arg += line[i:j]
                    i = j
                continue
            if c == '"':
                if quoted and i + 1 < n and line[i + 1] == '"':
                    arg += '"'
                    i += 2
                    continue
                quoted = not quoted
                i += 1
                continue
            if not quoted and c in " \t":
                break
            arg += c
            i += 1
        args.append(arg)


def make_wav(path, seed):
    with wave.open(path, "wb") as w:
        w.setnchannels(2)
        w.setsampwidth(2)
        w.setframerate(44100)
        w.writeframes(b"".join(struct.pack("<hh", int(7000 * math.sin((200 + 30 * seed) * 6.283 * k / 44100)),
                                           int(5000 * math.sin((310 + 20 * seed) * 6.283 * k / 44100)))
                               for k in range(22050)))


def run(*cmd, **kw):
    return subprocess.run(cmd, check=True, capture_output=True, **kw).stdout


def tags_of(path):
    if path.endswith(".oga"):
        return ogg_comments(path)
    out = run("metaflac", "--export-tags-to=-", path).decode("utf-8")
    return [line for line in out.split("\n") if line]


def ogg_packets(path):
    data = open(path, "rb").read()
    i, packet, packets, granules = 0, b"", [], []
    while i < len(data):
        if data[i:i + 4] != b"OggS":
            fail(f"{path}: no Ogg page at byte {i}")
        granule = struct.unpack("<q", data[i + 6:i + 14])[0]
        segments = data[i + 27:i + 27 + data[i + 26]]
        j = i + 27 + len(segments)
        for size in segments:
            packet += data[j:j + size]
            j += size
            if size < 255:
                packets.append(packet)
                packet = b""
        granules.append((len(packets), granule))
        i = j
    return packets, granules


def ogg_comments(path):
    packets, _ = ogg_packets(path)
    for p in packets[1:]:
        if p[0] & 0x7F == 4:
            body = p[4:]
            vendor = struct.unpack("<I", body[:4])[0]
            at = 4 + vendor
            count = struct.unpack("<I", body[at:at + 4])[0]
            at += 4
            out = []
            for _ in range(count):
                size = struct.unpack("<I", body[at:at + 4])[0]
                out.append(body[at + 4:at + 4 + size].decode("utf-8"))
                at += 4 + size
            return out
        if p[0] & 0x80:
            break
    return []


def ogg_audio(path):
    """The audio packets, and the granule position that ends each of them
    where a page ends."""
    packets, granules = ogg_packets(path)
    first_audio = next(k for k, p in enumerate(packets) if p[:2] in (b"\xff\xf8", b"\xff\xf9"))
    ends = [(count - first_audio, g) for count, g in granules if count > first_audio]
    return packets[first_audio:], ends


def audio_md5(path):
    return hashlib.md5(run("flac", "-d", "-s", "-c", "--force-raw-format", "--endian=little",
                           "--sign=signed", path)).hexdigest()


def main():
    mode, tool, work = sys.argv[1], sys.argv[2], sys.argv[3]
    shutil.rmtree(work, ignore_errors=True)
    files = os.path.join(work, "files & 100% here")
    os.makedirs(files)
    names = [c[0] for c in CASES] + [p[1] for p in PAIRS]
    for k, name in enumerate(names):
        path = os.path.join(files, name)
        if name == NOT_AUDIO:
            open(path, "w").write("this is text\n")
            continue
        wav = os.path.join(work, f"{k}.wav")
        make_wav(wav, k)
        if name.endswith(".oga"):
            run("flac", "-s", "-f", "--ogg", "-T", "ENCODER_NOTE=kept", "-T", "ARTIST=Old", "-o", path, wav)
        else:
            run("flac", "-s", "-f", "-o", path, wav)
            run("metaflac", "--set-tag=ARTIST=Old Artist", "--set-tag=REPLAYGAIN_TRACK_GAIN=-3.00 dB",
                "--set-tag=LYRICS=la la", "--set-tag=TITLE=Old", path)
    # A picture that must survive (a 1x1 PNG).
    png = os.path.join(work, "cover.png")
    open(png, "wb").write(bytes.fromhex(
        "89504e470d0a1a0a0000000d4948445200000001000000010806000000"
        "1f15c4890000000d49444154789c6360000002000154a24f5d0000000049454e44ae426082"))
    run("metaflac", f"--import-picture-from=3||cover||{png}", os.path.join(files, PICTURED))
    before = {}
    for name in names:
        path = os.path.join(files, name)
        before[name] = open(path, "rb").read()
    pictures_before = run("metaflac", "--list", "--block-type=PICTURE", os.path.join(files, PICTURED))
    audio_before = {n: audio_md5(os.path.join(files, n)) for n in names if n != NOT_AUDIO}
    ogg_name = next(n for n in names if n.endswith(".oga"))
    ogg_audio_before = ogg_audio(os.path.join(files, ogg_name))

    lines = []  # (case index, command line after Tag.exe)
    for k, (name, options, *_rest) in enumerate(CASES):
        targets = [name] + [p[1] for p in PAIRS if p[0] == name]
        lines.append((k, options + "".join(f' "{files_win(mode, files)}{sep(mode)}{t}"' for t in targets)))

    statuses, outputs = {}, {}
    if mode == "native":
        os.chmod(os.path.join(files, READ_ONLY), 0o444)
        for k, line in lines:
            p = subprocess.run([tool] + windows_split(line), capture_output=True)
            statuses[k] = p.returncode
            outputs[k] = (p.stdout + p.stderr).decode("utf-8", "replace")
    else:
        wine_run, prefixes = os.path.abspath(sys.argv[4]), os.path.abspath(sys.argv[5])
        shutil.copy(tool, os.path.join(work, "Tag.exe"))
        script = ["@echo off", f'attrib +r "{files_win(mode, files)}\\{READ_ONLY}"'.replace("%", "%%")]
        for k, line in lines:
            script.append(f"Tag.exe {line} > out{k}.txt 2>&1".replace("%", "%%"))
            script.append(f">status{k}.txt echo %errorlevel%")
        open(os.path.join(work, "cases.bat"), "wb").write(("\r\n".join(script) + "\r\n").encode("gbk"))
        subprocess.run([wine_run, "--prefix-root", prefixes, "--timeout", "200", "--", "cmd", "/c", "cases.bat"],
                       cwd=work, check=False)
        for k, _ in lines:
            try:
                statuses[k] = int(open(os.path.join(work, f"status{k}.txt")).read().strip())
                outputs[k] = open(os.path.join(work, f"out{k}.txt"), "rb").read().decode("utf-8", "replace")
            except (OSError, ValueError) as e:
                fail(f"case {k}: no result from the script ({e})")

    checked = 0
    for k, (name, options, status, expected, survivors) in enumerate(CASES):
        path = os.path.join(files, name)
        out = outputs[k]
        if statuses[k] != status:
            fail(f"{name} {options}: status {statuses[k]}, expected {status}\n{out}")
        if expected is None:
            if open(path, "rb").read() != before[name]:
                fail(f"{name}: changed although tagging failed")
            if status == 1 and name not in out:
                fail(f"{name}: the message does not name the file:\n{out}")
        else:
            tags = tags_of(path)
            for key, value in expected.items():
                if f"{key}={value}" not in tags:
                    fail(f"{name} {options}: no {key}={value} in {tags}")
                if len([t for t in tags if t.upper().startswith(key + "=")]) != 1:
                    fail(f"{name}: {key} is there more than once: {tags}")
            for survivor in survivors:
                if survivor not in tags:
                    fail(f"{name}: {survivor} was lost: {tags}")
            if name not in out or "TITLE=" not in out:
                fail(f"{name}: no report line for it:\n{out}")
        if name in audio_before and audio_md5(path) != audio_before[name]:
            fail(f"{name}: the audio changed")
        if not name.endswith(".oga") and name != NOT_AUDIO:
            run("flac", "-t", "-s", path)
        checked += 1
    for first, second in PAIRS:
        tags = tags_of(os.path.join(files, second))
        if "TITLE=After - Failure" not in tags or "TRACKNUMBER=10" not in tags:
            fail(f"{second}: not tagged after {first} failed: {tags}")
        checked += 1
    if run("metaflac", "--list", "--block-type=PICTURE", os.path.join(files, PICTURED)) != pictures_before:
        fail("the picture changed")
    ogg_path = os.path.join(files, ogg_name)
    run("flac", "-t", "-s", ogg_path)
    if ogg_audio(ogg_path) != ogg_audio_before:
        fail("the Ogg-FLAC audio packets or their granule positions changed")
    if [e for e in os.listdir(files) if ".tmp-" in e]:
        fail(f"temporary files left: {os.listdir(files)}")
    print(f"{mode}: {checked} files checked, tags read back with the native metaflac")


def files_win(mode, folder):
    return folder if mode == "native" else "Z:" + folder.replace("/", "\\")


def sep(mode):
    return "/" if mode == "native" else "\\"


if __name__ == "__main__":
    main()
