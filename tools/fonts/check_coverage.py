#!/usr/bin/python3
"""Fails when a font in fonts.json cannot draw a character the game shows.

Covers the letters of all eight languages in both cases, digits, punctuation
used in the texts, the copyright sign of the photo credit and typographic quotes.
"""
import json
import os
import sys

from fontTools.ttLib import TTFont

ASCII = "".join(chr(c) for c in range(0x20, 0x7F))
LETTERS = "åæøäöüßñéèêàçœóáíúìòùâîôûëïÿ"
EXTRA = LETTERS.upper().replace("SS", "") + "©®€…–—‘’‚“”„«»¡¿°·×"


def needed():
    return sorted(set(ASCII + LETTERS + EXTRA))


def main(folder):
    with open(os.path.join(folder, "fonts.json"), encoding="utf-8") as f:
        table = json.load(f)
    bad = 0
    for file in sorted(set(table.values())):
        cmap = TTFont(os.path.join(folder, file)).getBestCmap()
        missing = [c for c in needed() if ord(c) not in cmap]
        if missing:
            bad += 1
            print(f"{file}: missing {''.join(missing)}")
        else:
            print(f"{file}: all {len(needed())} characters present")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else "assets/fonts"))
