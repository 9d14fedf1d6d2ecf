#!/usr/bin/python3
"""What a screen reader hears of the sandbox, read over AT-SPI as Orca reads it.

usage: tst_screenreader.py SANDBOX [--keep FOLDER]

Starts a virtual X server and (unless it runs in one) a D-Bus session with the
accessibility bus, then the sandbox once per language with Qt's AT-SPI bridge on
(QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1). In each it checks that Aurora's row in the channel
tree describes her level and her noble title; that resting the real pointer on her
level badge opens a card that is a window named for her, said it was showing, has her
nickname as a label and a name on every visible button; that pressing the live notice
button (the action a screen reader offers) renames it to say she is followed; and that
her noble badge opens her noble card, named so, with every button named.
It prints what was heard. Exit 0 when every check passed, 1 otherwise."""

import argparse
import os
import subprocess
import sys
import tempfile
import time

SESSION_MARK = "GLIMMERIX_SCREENREADER_SESSION"

# What each language must say; the Chinese texts are the component's source texts.
LANGUAGES = {
    "zh_CN": {
        "level": "歌手等级 7",
        "noble": "贵族 Marquis",
        "card": "Aurora — 歌手名片",
        "nobleCard": "Aurora — 贵族名片",
        "notFollowing": "未订阅开播提醒",
        "following": "已订阅开播提醒",
    },
    "en": {
        "level": "Singer level 7",
        "noble": "Noble Marquis",
        "card": "Aurora — singer card",
        "nobleCard": "Aurora — noble card",
        "notFollowing": "Not following live notices",
        "following": "Following live notices",
    },
}

# The channel tree's delegate draws a row's badges from 4 pixels in, 16 pixels each, in
# the order of the handlers' order values: the noble badge (21), then the level (33).
NOBLE_BADGE_X = 4 + 8
LEVEL_BADGE_X = 4 + 16 + 8


class Failed(Exception):
    pass


def in_session():
    """Runs this script again inside a D-Bus session of its own, once."""
    if os.environ.get(SESSION_MARK):
        return None
    env = dict(os.environ, **{SESSION_MARK: "1"})
    return subprocess.call(["dbus-run-session", "--", sys.executable] + sys.argv, env=env)


def start_xvfb(folder):
    read, write = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1920x1080x24", "-nolisten", "tcp"],
                            pass_fds=(write,), stdout=subprocess.DEVNULL,
                            stderr=open(os.path.join(folder, "xvfb.log"), "w"))
    os.close(write)
    with os.fdopen(read) as displays:
        number = displays.readline().strip()
    if not number:
        raise Failed("Xvfb did not tell its display")
    return xvfb, ":" + number


def start_accessibility_bus():
    # Qt joins the accessibility bus when it appears; starting it first saves the wait.
    subprocess.run(["dbus-send", "--session", "--dest=org.a11y.Bus", "--print-reply", "/org/a11y/bus",
                    "org.a11y.Bus.GetAddress"], check=True, stdout=subprocess.DEVNULL)


class Ear:
    """The AT-SPI client: finds objects, waits while pumping the events it listens to."""

    def __init__(self):
        import gi
        gi.require_version("Atspi", "2.0")
        from gi.repository import Atspi, GLib
        import pyatspi
        self.pyatspi, self.atspi, self.glib = pyatspi, Atspi, GLib
        self.events = []
        pyatspi.Registry.registerEventListener(self._heard, "object:state-changed:showing",
                                               "object:property-change:accessible-name")

    def _heard(self, event):
        try:
            self.events.append((event.type, event.source.getRoleName(), event.source.name, event.detail1))
        except Exception:  # the source may be gone already
            pass

    def pump(self, seconds):
        end = time.monotonic() + seconds
        context = self.glib.MainContext.default()
        while time.monotonic() < end:
            while context.pending():
                context.iteration(False)
            time.sleep(0.02)

    def wait_for(self, what, find, timeout):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            try:
                found = find()
            except Exception:  # an object went while it was read
                found = None
            if found:
                return found
            self.pump(0.2)
        raise Failed(f"not heard within {timeout} s: {what}")

    def application(self, name):
        desktop = self.pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.name == name:
                # Read every answer afresh: the card's children change while it is open.
                app.set_cache_mask(self.atspi.Cache.NONE)
                return app
        return None

    @staticmethod
    def children(node):
        node.clear_cache()
        return [node.getChildAtIndex(i) for i in range(node.childCount)]

    def first(self, node, role, depth=8):
        """The first descendant of a role, not looking into lists and tables of other roles."""
        for child in self.children(node):
            if child is None:
                continue
            if child.getRoleName() == role:
                return child
            if depth > 0 and child.getRoleName() not in ("table", "tree", "list", "tree table"):
                found = self.first(child, role, depth - 1)
                if found:
                    return found
        return None


def check(condition, what):
    if not condition:
        raise Failed(what)
    print(f"  ok: {what}")


def rest_on(x, y, env):
    # Qt shows tooltips, and so cards, for the active window; there is no window manager
    # to give the sandbox its focus back once a card has had it.
    subprocess.run(["xdotool", "search", "--sync", "--name", "^glimmerix sandbox", "windowfocus", "--sync"],
                   env=env, check=True, stdout=subprocess.DEVNULL)
    for at in ((x - 2, y), (x, y)):  # a move onto the badge, then the rest
        subprocess.run(["xdotool", "mousemove", str(at[0]), str(at[1])], env=env, check=True)


def open_card(ear, app, name):
    """The card window of that name, once it is there and has said it is showing."""
    # A top-level window's role on AT-SPI is "frame", as the sandbox's own window's.
    card = ear.wait_for(f"a window named {name}", lambda: next(
        (w for w in ear.children(app) if w is not None and w.getRoleName() == "frame" and w.name == name), None), 30)
    ear.pump(0.5)
    check(any(kind.startswith("object:state-changed:showing") and said == name and shown
              for kind, _, said, shown in ear.events), f"{name!r} said it was showing")
    heard = [(child.getRoleName(), child.name) for child in ear.children(card)]
    print(f"  card {card.name!r}: " + "; ".join(f"{role} {said!r}" for role, said in heard))
    check(("label", "Aurora") in heard, "her nickname is a label")
    buttons = [said for role, said in heard if role == "push button"]
    check(buttons and all(buttons), f"every visible button has a name ({len(buttons)} buttons)")
    return card, buttons


def press_live_notice(ear, card, says):
    notice = next(c for c in ear.children(card) if c.getRoleName() == "push button" and c.name == says["notFollowing"])
    actions = notice.queryAction()
    press = next(i for i in range(actions.nActions) if actions.getName(i) == "Press")
    ear.events.clear()
    actions.doAction(press)
    ear.wait_for(f"the button saying {says['following']!r}",
                 lambda: notice.clear_cache() or notice.name == says["following"], 10)
    ear.pump(1.0)  # the backend's answer comes back to the same state
    notice.clear_cache()
    check(notice.name == says["following"], f"after the press it says {says['following']!r}")
    check(any(kind.startswith("object:property-change:accessible-name") and role == "push button"
              for kind, role, _, _ in ear.events), "the name change was told")


def hear_language(ear, sandbox, language, folder):
    says = LANGUAGES[language]
    env = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
               GLIMMERIX_LANGUAGE=language)
    log = open(os.path.join(folder, f"sandbox-{language}.log"), "w")
    process = subprocess.Popen([sandbox], env=env, stdout=log, stderr=subprocess.STDOUT)
    try:
        print(f"{language}:")
        app = ear.wait_for("the sandbox on the accessibility bus", lambda: ear.application("glimmerix-sandbox"), 60)
        tree = ear.wait_for("the channel tree", lambda: ear.first(app, "tree"), 30)
        aurora = ear.wait_for("Aurora's row", lambda: next(
            (cell for cell in ear.children(tree) if cell is not None and cell.name == "Aurora"), None), 30)
        # Reading her row asks for her noble record; her title follows with it.
        row = ear.wait_for(f"Aurora's row describing {says['level']} and {says['noble']}", lambda: (
            aurora.description if says["level"] in aurora.description and says["noble"] in aurora.description
            else None), 30)
        print(f"  row 'Aurora': {row}")

        extents = aurora.queryComponent().getExtents(ear.pyatspi.DESKTOP_COORDS)
        y = extents.y + extents.height // 2
        ear.events.clear()
        rest_on(extents.x + LEVEL_BADGE_X, y, env)
        card, buttons = open_card(ear, app, says["card"])
        check(says["notFollowing"] in buttons, f"the live notice button says {says['notFollowing']!r}")
        press_live_notice(ear, card, says)

        # Away, so that the card closes, and onto her noble badge.
        rest_on(1800, 1000, env)
        ear.wait_for("the singer card closed", lambda: all(
            w.name != says["card"] for w in ear.children(app) if w is not None), 10)
        ear.events.clear()
        rest_on(extents.x + NOBLE_BADGE_X, y, env)
        open_card(ear, app, says["nobleCard"])
    finally:
        process.terminate()
        try:
            process.wait(timeout=20)
        except subprocess.TimeoutExpired:
            process.kill()
        log.close()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("sandbox")
    parser.add_argument("--keep", help="keep the logs in this folder")
    args = parser.parse_args()
    rerun = in_session()
    if rerun is not None:
        return rerun

    folder = args.keep or tempfile.mkdtemp(prefix="screenreader-")
    os.makedirs(folder, exist_ok=True)
    xvfb, display = start_xvfb(folder)
    os.environ["DISPLAY"] = display
    failed = []
    try:
        start_accessibility_bus()
        ear = Ear()
        for language in LANGUAGES:
            try:
                hear_language(ear, args.sandbox, language, folder)
            except Failed as failure:
                failed.append(f"{language}: {failure}")
                print(f"  FAIL: {failure} (logs in {folder})")
    finally:
        xvfb.terminate()
        xvfb.wait()
    print(f"screen reader: {len(LANGUAGES) - len(failed)} passed, {len(failed)} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
