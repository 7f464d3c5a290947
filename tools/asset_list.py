#!/usr/bin/env python3
"""Writes files.txt, the list of the game's asset files that a phone build unpacks at its
first start (app/asset_unpack.h): one path a line, relative to the assets folder, sorted.

usage: tools/asset_list.py [ASSETS_DIR]   (default: assets/ beside this script's folder)
"""
import os
import sys


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "assets")
    paths = []
    for folder, _, files in os.walk(root):
        for name in files:
            rel = os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")
            if rel not in ("files.txt",) and not name.startswith("."):
                paths.append(rel)
    with open(os.path.join(root, "files.txt"), "w", encoding="utf-8") as out:
        out.write("".join(p + "\n" for p in sorted(paths)))
    print(f"{len(paths)} files listed in {os.path.join(root, 'files.txt')}")


if __name__ == "__main__":
    main()
