#!/usr/bin/env python3
"""Writes the browser version's list of word pictures: one level a line, in play order (each
category's words in the order of data/content_master.json), the level's picture files separated
by spaces. Pictures that are not there are left out; the game uses its fallback for them.

    picture_list.py SOURCE_ROOT OUTPUT
"""
import json
import pathlib
import sys


def picture_list(root: pathlib.Path) -> str:
    master = json.loads((root / "data" / "content_master.json").read_text(encoding="utf-8"))
    lines = []
    for category, keys in master.items():
        for key in keys:
            names = [f"content/{category}/{key}{i}.jpg" for i in (1, 2, 3)]
            present = [n for n in names if (root / "assets" / n).is_file()]
            if present:
                lines.append(" ".join(present))
    return "\n".join(lines) + "\n"


def main() -> int:
    root, out = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    out.parent.mkdir(parents=True, exist_ok=True)
    out.write_text(picture_list(root), encoding="utf-8")
    return 0


if __name__ == "__main__":
    sys.exit(main())
