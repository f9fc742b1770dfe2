#!/usr/bin/python3
"""Puts the disk-independent player together: the page, its script, the
module (with its WebAssembly inside) and the licence notices of what the
module carries, as one HTML file. mirvo2-mkdisk --web fills in a disk.

    assemble.py PAGE.html PLAYER.js MODULE.js VERSION OUT.html NAME=NOTICE...
"""
import html
import sys


def notice(name, path):
    with open(path, encoding="utf-8", errors="replace") as f:
        text = f.read()
    return "<h4>%s</h4>\n<pre>%s</pre>" % (html.escape(name), html.escape(text))


def main(page, player, module, version, out, notices):
    with open(page, encoding="utf-8") as f:
        text = f.read()
    scripts = {}
    for key, path in (("@MIRVO_PLAYER@", player), ("@MIRVO_MODULE@", module)):
        with open(path, encoding="utf-8") as f:
            scripts[key] = f.read()
        # A script's text ends at the first "</script", whatever its context.
        if "</script" in scripts[key].lower():
            sys.exit("%s holds </script and cannot be put inline" % path)
    licences = "\n".join(notice(*n.split("=", 1)) for n in notices)
    text = text.replace("@MIRVO_VERSION@", version).replace("@MIRVO_LICENCES@", licences)
    # The scripts last: their text is not searched for the page's markers.
    before, after = text.split("@MIRVO_MODULE@")
    middle, end = after.split("@MIRVO_PLAYER@")
    with open(out, "w", encoding="utf-8") as f:
        f.write(before + scripts["@MIRVO_MODULE@"] + middle + scripts["@MIRVO_PLAYER@"] + end)


if __name__ == "__main__":
    if len(sys.argv) < 6:
        sys.exit(__doc__)
    main(*sys.argv[1:6], sys.argv[6:])
