#!/usr/bin/env python3
"""Lays out the browser build for serving: scripts/build-web runs it on the linked page.

    web_publish.py GAME_DIR APP_DIR OUT_DIR

The game's script, code and data and the page's own script get content-hashed names (so a server
may let browsers keep them for a year); the page (index.html) learns those names and sizes; the
service worker learns the build and the files to keep; the manifest and icons are copied as they
are. Compressing is the caller's."""
import hashlib
import json
import os
import shutil
import sys


def hashed_name(path):
    digest = hashlib.sha256(open(path, "rb").read()).hexdigest()[:16]
    stem, ext = os.path.splitext(os.path.basename(path))
    return f"{stem}.{digest}{ext}", digest


def main():
    game, app, out = sys.argv[1:4]
    os.makedirs(out, exist_ok=True)
    files, digests = {}, []
    sources = [os.path.join(game, "voxelhammer." + ext) for ext in ("js", "wasm", "data")]
    sources.append(os.path.join(app, "web_page.js"))
    for src in sources:
        name, digest = hashed_name(src)
        shutil.copyfile(src, os.path.join(out, name))
        files[os.path.basename(src)] = {"url": name, "size": os.path.getsize(src)}
        digests.append(digest)

    page = open(os.path.join(game, "voxelhammer.html"), encoding="utf-8").read()
    for marker in ("/*VH_FILES*/null", 'src="web_page.js"'):
        if marker not in page:
            sys.exit(f"web_publish: the page has no {marker}")
    page = page.replace("/*VH_FILES*/null", json.dumps(files, sort_keys=True))
    page = page.replace('src="web_page.js"', f'src="{files["web_page.js"]["url"]}"')
    with open(os.path.join(out, "index.html"), "w", encoding="utf-8") as f:
        f.write(page)

    statics = ["manifest.webmanifest", "favicon.png", "icon-192.png", "icon-512.png"]
    shutil.copyfile(os.path.join(app, "web_manifest.webmanifest"),
                    os.path.join(out, "manifest.webmanifest"))
    for icon in statics[1:]:
        shutil.copyfile(os.path.join(app, "web_icons", icon), os.path.join(out, icon))

    build = hashlib.sha256("".join(digests).encode()).hexdigest()[:16]
    worker = open(os.path.join(app, "web_service_worker.js"), encoding="utf-8").read()
    for marker in ("/*VH_BUILD*/'dev'", "/*VH_CACHED*/[]"):
        if marker not in worker:
            sys.exit(f"web_publish: the service worker has no {marker}")
    cached = sorted(f["url"] for f in files.values()) + statics
    worker = worker.replace("/*VH_BUILD*/'dev'", json.dumps(build))
    worker = worker.replace("/*VH_CACHED*/[]", json.dumps(cached))
    with open(os.path.join(out, "sw.js"), "w", encoding="utf-8") as f:
        f.write(worker)
    print(build)


if __name__ == "__main__":
    main()
