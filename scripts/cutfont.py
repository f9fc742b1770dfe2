#!/usr/bin/python3
"""Cuts a TrueType font to the characters of Windows-1250, the code page of
the disk's texts, keeping its hinting and its missing-glyph box, so that the
text drawn from the cut is the text drawn from the whole font.

    cutfont.py FONT.ttf OUT.ttf
"""
import logging
import sys

from fontTools import subset


def codepagecharacters():
    """The printable characters of Windows-1250, as Unicode code points."""
    points = set()
    for byte in range(0x20, 0x100):
        try:
            points.add(ord(bytes([byte]).decode("cp1250")))
        except UnicodeDecodeError:
            pass  # the five bytes the code page leaves undefined
    return sorted(points)


def main(source, out):
    # Tables the cut drops (FontForge's time stamps) are no news.
    logging.getLogger("fontTools.subset").setLevel(logging.ERROR)
    options = subset.Options()
    options.notdef_outline = True
    options.layout_features = ["*"]
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    font = subset.load_font(source, options)
    cutter = subset.Subsetter(options)
    cutter.populate(unicodes=codepagecharacters())
    cutter.subset(font)
    subset.save_font(font, out, options)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit("usage: cutfont.py FONT.ttf OUT.ttf")
    main(sys.argv[1], sys.argv[2])
