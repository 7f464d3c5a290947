#!/usr/bin/env python3
"""Prepares a service of a Debian root to be started the way its systemd unit would start it,
for a root that has no systemd (scripts/test-packages): reads the unit and its drop-ins, makes
its state folders (the private ones of a dynamic user, with the usual link), copies its
credentials into their folder, and writes a launcher with the unit's environment, working folder
and ExecStart, expanded as systemd does. Prints the user and group ids to run it with and the
launcher's path inside the root. Usage: unit_start.py ROOT UNIT"""
import glob
import os
import shlex
import shutil
import sys

DYNAMIC_UID = 61184  # the first id of systemd's range for dynamic users


def read_unit(root, unit):
    """The [Service] settings, in order, from the unit and then its drop-ins."""
    base = os.path.join(root, "lib/systemd/system")
    files = [os.path.join(base, unit)]
    files += sorted(glob.glob(os.path.join(base, unit + ".d", "*.conf")))
    settings = []
    for path in files:
        section = None
        with open(path, encoding="utf-8") as f:
            for raw in f:
                line = raw.strip()
                if not line or line[0] in "#;":
                    continue
                if line.startswith("["):
                    section = line.strip("[]")
                    continue
                if section == "Service" and "=" in line:
                    key, value = line.split("=", 1)
                    settings.append((key.strip(), value.strip()))
    return settings


def last(settings, key, default=""):
    values = [v for k, v in settings if k == key]
    return values[-1] if values else default


def specifiers(text, unit):
    table = {"d": f"/run/credentials/{unit}", "S": "/var/lib", "t": "/run", "n": unit,
             "N": unit.rsplit(".", 1)[0], "%": "%"}
    out, i = "", 0
    while i < len(text):
        if text[i] == "%" and i + 1 < len(text):
            out += table[text[i + 1]]
            i += 2
        else:
            out += text[i]
            i += 1
    return out


def expand_word(word, env):
    """$NAME alone splits into words; ${NAME} is substituted in place."""
    if word.startswith("$") and not word.startswith("${") and word[1:].isidentifier():
        return env.get(word[1:], "").split()
    for name, value in env.items():
        word = word.replace("${" + name + "}", value)
    return [word]


def main():
    root, unit = sys.argv[1], sys.argv[2]
    settings = read_unit(root, unit)
    env = {}
    for key, value in settings:
        if key == "Environment":
            for assignment in shlex.split(value):
                name, _, val = assignment.partition("=")
                env[name] = val

    dynamic = last(settings, "DynamicUser").lower() in ("yes", "true", "1")
    if dynamic:
        uid = gid = DYNAMIC_UID
    else:
        user = last(settings, "User", "root")
        with open(os.path.join(root, "etc/passwd"), encoding="utf-8") as f:
            entry = next(line.split(":") for line in f if line.split(":")[0] == user)
        uid, gid = int(entry[2]), int(entry[3])

    mode = int(last(settings, "StateDirectoryMode", "0755"), 8)
    for name in last(settings, "StateDirectory").split():
        public = os.path.join(root, "var/lib", name)
        if dynamic:
            private = os.path.join(root, "var/lib/private", name)
            # On disk systemd keeps /var/lib/private closed (0700) and opens it to the service
            # inside the service's own mount namespace; without one, traversal stands in.
            os.makedirs(private, exist_ok=True)
            os.chmod(os.path.dirname(private), 0o711)
            if not os.path.islink(public):
                os.symlink(os.path.join("private", name), public)
            target = private
        else:
            os.makedirs(public, exist_ok=True)
            target = public
        os.chown(target, uid, gid)
        os.chmod(target, mode)

    creds = f"/run/credentials/{unit}"
    loaded = [v for k, v in settings if k == "LoadCredential"]
    if loaded:
        folder = root + creds
        os.makedirs(folder, exist_ok=True)
        for item in loaded:
            cred_id, _, source = item.partition(":")
            dest = os.path.join(folder, cred_id)
            shutil.copyfile(root + source, dest)
            os.chown(dest, uid, gid)
            os.chmod(dest, 0o400)
        os.chown(folder, uid, gid)
        os.chmod(folder, 0o500)
        env["CREDENTIALS_DIRECTORY"] = creds

    words = shlex.split(last(settings, "ExecStart"))
    words[0] = words[0].lstrip("-@:+!")
    argv = [w for word in words for w in expand_word(specifiers(word, unit), env)]
    workdir = specifiers(last(settings, "WorkingDirectory", "/"), unit).lstrip("-")

    launcher = f"/run/{unit}.start"
    with open(root + launcher, "w", encoding="utf-8") as f:
        f.write("#!/bin/sh\n")
        for name, value in env.items():
            f.write(f"export {name}={shlex.quote(value)}\n")
        f.write(f"cd {shlex.quote(workdir)}\n")
        f.write("exec " + " ".join(shlex.quote(a) for a in argv) + "\n")
    os.chmod(root + launcher, 0o755)
    print(uid, gid, launcher)


if __name__ == "__main__":
    main()
