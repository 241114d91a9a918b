#!/usr/bin/env python3
"""Prepares the assets the page downloads: a copy of a native build's asset folder, without the
build's own files and the art generator's contact sheets, with the Chinese font cut down to the
characters the game's texts use, and with the Chinese voices (zh-cn/) moved to a folder of their
own, which the page fetches only on a Chinese device.

usage: pack_assets.py NATIVE_ASSETS OUT_FOLDER CHINESE_OUT_FOLDER GAME_SOURCES
"""
import os
import shutil
import subprocess
import sys

CJK_FONT = os.path.join("fonts", "wqy-microhei.ttc")
TEXT_SUFFIXES = (".plist", ".txt", ".json", ".ExportJson", ".xml", ".cpp", ".h")
SKIPPED = ("CMakeFiles", "cmake_install.cmake", "Makefile", "CTestTestfile.cmake", "contact*.png", "contact.txt")
CHINESE_ONLY = "zh-cn"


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


def main():
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    source, target, chinese, game = sys.argv[1:]
    copy_assets(source, target)
    if os.path.isdir(chinese):
        shutil.rmtree(chinese)
    os.makedirs(chinese)
    if os.path.isdir(os.path.join(target, CHINESE_ONLY)):
        shutil.move(os.path.join(target, CHINESE_ONLY), os.path.join(chinese, CHINESE_ONLY))
    font = os.path.join(source, CJK_FONT)
    if os.path.exists(font):
        used = characters_used([source, game])
        cut_font(font, os.path.join(target, CJK_FONT), used)
        print("pack_assets: the Chinese font keeps %d characters: %d -> %d bytes"
              % (len(used), os.path.getsize(font), os.path.getsize(os.path.join(target, CJK_FONT))))


if __name__ == "__main__":
    main()
