#!/usr/bin/env python3
"""Prints one-line deb-src entries mirroring the machine's enabled deb entries (classic lists and
deb822 .sources files under /etc/apt), so that scripts/build-web can run apt-get source."""
import glob
import os


def classic_entries(path):
    with open(path, encoding="utf-8") as f:
        for line in f:
            words = line.split("#", 1)[0].split()
            if len(words) >= 3 and words[0] == "deb":
                yield "deb-src " + " ".join(words[1:])


def deb822_entries(path):
    with open(path, encoding="utf-8") as f:
        stanzas = f.read().split("\n\n")
    for stanza in stanzas:
        fields = {}
        for line in stanza.splitlines():
            if line.startswith("#") or ":" not in line or line[0].isspace():
                continue
            key, value = line.split(":", 1)
            fields[key.strip().lower()] = value.split()
        if "deb" not in fields.get("types", []) or fields.get("enabled", ["yes"])[0] == "no":
            continue
        options = ""
        if fields.get("signed-by"):
            options = "[signed-by=" + fields["signed-by"][0] + "] "
        for uri in fields.get("uris", []):
            for suite in fields.get("suites", []):
                yield "deb-src " + options + uri + " " + suite + " " + " ".join(
                    fields.get("components", []))


def main():
    seen = set()
    paths = ["/etc/apt/sources.list"] + sorted(glob.glob("/etc/apt/sources.list.d/*"))
    for path in paths:
        if not os.path.isfile(path):
            continue
        if path.endswith(".list"):
            entries = classic_entries(path)
        elif path.endswith(".sources"):
            entries = deb822_entries(path)
        else:
            continue
        for entry in entries:
            if entry not in seen:
                seen.add(entry)
                print(entry)


main()
