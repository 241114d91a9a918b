#!/usr/bin/env python3
"""Prepares the assets the page downloads, in packs the page fetches in turn: "logo" (what the
logo splash shows and plays), "title" (the title screen, its pop-ups, the curtain, the data files
and fonts), "game" (everything else) and "zh" (the Chinese voices, fetched only on a Chinese
device). The native build's asset folder is copied without the build's own files and the art
generator's contact sheets, the Chinese font cut down to the characters the game's texts use, the
PNG pictures recompressed losslessly by optipng (a tenth smaller).

Each pack NAME.data starts with "BLVP", the length of its table (4 bytes, little-endian) and the
table (JSON: [path under /assets, offset after the table, size] per file), then holds its files
one after the other; the page (web/shell.html) writes them into its file system. packs.json
lists the packs in the order the page fetches them. The logo picture also goes beside the page,
as logo.jpg, for its loading screen and backdrop.

usage: pack_assets.py NATIVE_ASSETS STAGING_FOLDER OUT_FOLDER SOURCE_FOLDER...
(the source folders: the game's and the host's, whose texts the font must also show)
"""
import concurrent.futures
import fnmatch
import json
import os
import shutil
import struct
import subprocess
import sys

CJK_FONT = os.path.join("fonts", "wqy-microhei.ttc")
TEXT_SUFFIXES = (".plist", ".txt", ".json", ".ExportJson", ".xml", ".cpp", ".h")
SKIPPED = ("CMakeFiles", "cmake_install.cmake", "Makefile", "CTestTestfile.cmake", "contact*.png", "contact.txt",
           "model_sheet.png", "LICENSES.md.in")

# The first pack whose patterns match a file's path holds it; a file no pattern names is in "game".
# The title's pictures follow the owners' prefixes (home_, infod_, comm_), the curtain is mira_bg
# with the loading animation; its sounds are the title music, the buttons and the first voice.
PACKS = [
    ("zh", ["zh-cn/*"]),
    ("logo", ["image/ls_*", "sound/launch.mp3"]),
    ("title", ["image/home_*", "image/infod_*", "image/comm_*", "image/mira_*", "image/loading*",
               "datalist/*", "particles/*", "fonts/*",
               "sound/BGM_homePage.mp3", "sound/Common_*", "sound/button*.mp3", "sound/sfx_touch.mp3", "sound/1.mp3"]),
    ("game", ["*"]),
]
PAGE_PICTURES = {"logo.jpg": "image/ls_logo.jpg"}


def characters_used(folders):
    """Every character outside ASCII in the text files under `folders`."""
    used = set()
    for folder in folders:
        for root, _, files in os.walk(folder):
            for name in files:
                if not name.endswith(TEXT_SUFFIXES):
                    continue
                with open(os.path.join(root, name), encoding="utf-8", errors="ignore") as f:
                    used.update(c for c in f.read() if ord(c) > 0x7E)
    return used


def copy_assets(source, target):
    if os.path.isdir(target):
        shutil.rmtree(target)
    shutil.copytree(source, target, ignore=shutil.ignore_patterns(*SKIPPED), symlinks=False)


def cut_font(source, target, used):
    # Printable ASCII always, so that typed names and numbers show in Chinese too.
    text = "".join(sorted(used)) + "".join(chr(c) for c in range(0x20, 0x7F))
    text_file = target + ".chars"
    with open(text_file, "w", encoding="utf-8") as f:
        f.write(text)
    subprocess.run(["pyftsubset", source, "--font-number=0", "--text-file=" + text_file,
                    "--output-file=" + target, "--no-hinting", "--desubroutinize",
                    "--layout-features=*", "--name-IDs=*", "--notdef-outline"], check=True)
    os.remove(text_file)


def optimise_pictures(folder):
    """Recompresses every PNG under `folder` losslessly, in parallel; skipped (with a line) when
    optipng is missing."""
    if not shutil.which("optipng"):
        print("pack_assets: no optipng (scripts/setup installs it): the pictures are packed as drawn")
        return
    pictures = [os.path.join(folder, p) for p in asset_paths(folder) if p.endswith(".png")]
    before = sum(os.path.getsize(p) for p in pictures)
    batches = [pictures[i:i + 8] for i in range(0, len(pictures), 8)]
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        for _ in pool.map(lambda batch: subprocess.run(["optipng", "-quiet", "-o2"] + batch, check=True), batches):
            pass
    after = sum(os.path.getsize(p) for p in pictures)
    print("pack_assets: %d pictures recompressed: %d -> %d bytes" % (len(pictures), before, after))


def pack_of(path):
    for name, patterns in PACKS:
        if any(fnmatch.fnmatchcase(path, p) for p in patterns):
            return name
    return "game"


def asset_paths(folder):
    paths = []
    for root, _, files in os.walk(folder):
        for name in files:
            paths.append(os.path.relpath(os.path.join(root, name), folder).replace(os.sep, "/"))
    return sorted(paths)


def write_pack(staging, paths, target):
    contents, files, offset = [], [], 0
    for path in paths:
        with open(os.path.join(staging, path), "rb") as f:
            contents.append(f.read())
        files.append(["/assets/" + path, offset, len(contents[-1])])
        offset += len(contents[-1])
    table = json.dumps(files, separators=(",", ":")).encode("utf-8")
    with open(target, "wb") as data:
        data.write(b"BLVP" + struct.pack("<I", len(table)) + table)
        for content in contents:
            data.write(content)
    return len(files)


def write_packs(staging, out):
    table = {name: [] for name, _ in PACKS}
    for path in asset_paths(staging):
        table[pack_of(path)].append(path)
    order = ["logo", "title", "game", "zh"]
    for name in order:
        target = os.path.join(out, name + ".data")
        count = write_pack(staging, table[name], target)
        print("pack_assets: %s.data holds %d files, %d bytes" % (name, count, os.path.getsize(target)))
    with open(os.path.join(out, "packs.json"), "w") as f:
        json.dump({"packs": order}, f)


def main():
    if len(sys.argv) < 5:
        sys.exit(__doc__)
    source, staging, out, *sources = sys.argv[1:]
    copy_assets(source, staging)
    font = os.path.join(source, CJK_FONT)
    if os.path.exists(font):
        used = characters_used([source] + sources)
        cut_font(font, os.path.join(staging, CJK_FONT), used)
        print("pack_assets: the Chinese font keeps %d characters: %d -> %d bytes"
              % (len(used), os.path.getsize(font), os.path.getsize(os.path.join(staging, CJK_FONT))))
    optimise_pictures(staging)
    os.makedirs(out, exist_ok=True)
    write_packs(staging, out)
    for page_name, asset in PAGE_PICTURES.items():
        shutil.copyfile(os.path.join(staging, asset), os.path.join(out, page_name))


if __name__ == "__main__":
    main()
