"""The browsers' programs found, and their processes ended: for the
engine backends of harness/page.py."""
import glob
import os
import shutil
import subprocess


def find_tool(setting, names, places=()):
    """The program named by the environment's `setting`, else the first of
    `names` on PATH, else the first executable that the glob patterns
    `places` match."""
    path = os.environ.get(setting)
    if path:
        return path
    for name in names:
        found = shutil.which(name)
        if found:
            return found
    for pattern in places:
        for found in sorted(glob.glob(pattern)):
            if os.access(found, os.X_OK):
                return found
    raise SystemExit(f"not found: {' or '.join(names)} (or set {setting})")


def stop_group(process):
    """Ends a process that was started in a process group of its own, with all
    it started."""
    if process.poll() is None:
        try:
            os.killpg(process.pid, 15)
            process.wait(10)
        except (OSError, subprocess.TimeoutExpired):
            try:
                os.killpg(process.pid, 9)
            except OSError:
                pass
            process.wait()


def kill_users_of(profile):
    """Kills every process whose command line names the profile folder."""
    for entry in os.listdir("/proc"):
        try:
            with open(f"/proc/{entry}/cmdline", "rb") as f:
                if profile.encode() in f.read():
                    os.kill(int(entry), 9)
        except (OSError, ValueError):
            continue   # not a process, or one that ended meanwhile
