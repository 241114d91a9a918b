#!/usr/bin/env python3
"""Writes the page around a web build: index.html (from web/shell.html) and sw.js (from web/sw.js),
each with the build's table of files (size and SHA-256 of each, and a version named after all of
them), and puts the manifest and the icons beside them.

A file that gzip makes a tenth smaller or more (the code, the title's pack with its fonts and data
files) also goes beside itself as NAME.gz, named in the table ("gzip": the compressed file's name):
the page fetches that and unpacks it itself, so that any static server sends the small one.

usage: make_page.py BUILD_FOLDER WEB_SOURCES ICON_FOLDER
"""
import gzip
import hashlib
import json
import os
import shutil
import sys

ICONS = ["icon-32.png", "icon-180.png", "icon-192.png", "icon-512.png", "icon-maskable-192.png",
         "icon-maskable-512.png"]
PAGE_FILES = ["index.js", "index.wasm", "logo.jpg", "manifest.webmanifest"] + ["icons/" + i for i in ICONS]


def describe(folder, names):
    files = {}
    for name in names:
        with open(os.path.join(folder, name), "rb") as f:
            data = f.read()
        files[name] = {"size": len(data), "sha256": hashlib.sha256(data).hexdigest()}
    return files


def add_gzipped(folder, files):
    """Writes NAME.gz beside each file that gzip makes at least a tenth smaller; names it in `files`."""
    for name in list(files):
        if not name.endswith((".js", ".wasm", ".data")):
            continue
        with open(os.path.join(folder, name), "rb") as f:
            packed = gzip.compress(f.read(), compresslevel=9, mtime=0)
        target = os.path.join(folder, name + ".gz")
        if len(packed) > 0.9 * files[name]["size"]:
            if os.path.exists(target):
                os.remove(target)
            continue
        with open(target, "wb") as f:
            f.write(packed)
        files[name]["gzip"] = name + ".gz"
        files[name + ".gz"] = {"size": len(packed), "sha256": hashlib.sha256(packed).hexdigest()}


def version_of(files, templates):
    """Named after every file and the page's templates: any change makes a new build."""
    summary = "\n".join("%s %s" % (name, files[name]["sha256"]) for name in sorted(files))
    for template in templates:
        with open(template, "rb") as f:
            summary += "\n" + hashlib.sha256(f.read()).hexdigest()
    return hashlib.sha256(summary.encode()).hexdigest()[:16]


def fill(template, build):
    with open(template, encoding="utf-8") as f:
        text = f.read()
    if "{{BUILD}}" not in text:
        sys.exit("make_page: %s has no {{BUILD}} to fill" % template)
    return text.replace("{{BUILD}}", json.dumps(build, sort_keys=True, separators=(",", ":")))


def write(path, text):
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    build, sources, icons = sys.argv[1:]
    os.makedirs(os.path.join(build, "icons"), exist_ok=True)
    for icon in ICONS:
        shutil.copyfile(os.path.join(icons, icon), os.path.join(build, "icons", icon))
    shutil.copyfile(os.path.join(sources, "manifest.webmanifest"), os.path.join(build, "manifest.webmanifest"))
    with open(os.path.join(build, "packs.json")) as f:
        packs = json.load(f)["packs"]

    shell, worker_template = os.path.join(sources, "shell.html"), os.path.join(sources, "sw.js")
    files = describe(build, PAGE_FILES + [p + ".data" for p in packs])
    add_gzipped(build, files)
    version = version_of(files, [shell, worker_template])
    page = {"version": version, "packs": packs, "files": files}
    write(os.path.join(build, "index.html"), fill(shell, page))

    # The worker keeps the page too: the same version, one more file.
    files = dict(files, **describe(build, ["index.html"]))
    write(os.path.join(build, "sw.js"), fill(worker_template, {"version": version, "files": files}))
    print("make_page: build %s, %d files" % (page["version"], len(files)))


if __name__ == "__main__":
    main()
