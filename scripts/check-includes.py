#!/usr/bin/env python3
"""Holds the layering of src/: every folder may include itself and the folders below it, nothing above.

    app > devtools > screens > game > promo > share > ui > sound > texts > store > content > shell
        > engine, platform

engine and platform stand side by side at the bottom and include neither each other nor anything
above. Only app, engine and platform talk to SDL, curl and SQLite directly. A rule unit (the word
puzzle) includes nothing of the project but the few headers listed for it. A new folder under src/
has to be given its floor here before anything in it passes.

    scripts/check-includes.py [SRC_DIR]   check the tree (default: src/ beside this script's folder)
    scripts/check-includes.py --self-test  run the rule's own case table
Exit status 0 when every include follows the layering, 1 otherwise.
"""

import re
import sys
import tempfile
from pathlib import Path

# Top floor first. Folders on one floor do not include each other.
FLOORS = [
    ["app"],
    ["devtools"],
    ["screens"],
    ["game"],
    ["promo"],
    ["share"],
    ["ui"],
    ["sound"],
    ["texts"],
    ["store"],
    ["content"],
    ["shell"],
    ["engine", "platform"],
]
HEIGHT = {folder: len(FLOORS) - i for i, floor in enumerate(FLOORS) for folder in floor}

# Folders that may include the system libraries' headers.
SYSTEM_TALKERS = {"app", "engine", "platform"}
SYSTEM_HEADER = re.compile(r"^(SDL2?/|SDL[_.]|curl/|sqlite3\.h$)")

# Rule units that stand apart from the scene graph and the run's state: the only project headers
# they may include (the standard library is always allowed).
RULE_UNITS = {
    "game/word_puzzle": {"game/word_puzzle.h", "engine/utf8.h"},
}

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
SOURCE_SUFFIXES = {".h", ".hpp", ".cpp", ".cc"}


def verdict(folder, header, quoted):
    """None when `folder` may include `header`, else the reason it may not."""
    if folder not in HEIGHT:
        return f"{folder}/ has no floor in the layering (add it to check-includes.py)"
    if not quoted:
        if SYSTEM_HEADER.match(header) and folder not in SYSTEM_TALKERS:
            return (f"{folder}/ may not include <{header}>; only "
                    f"{', '.join(sorted(SYSTEM_TALKERS))} talk to SDL, curl and SQLite")
        return None
    target = header.split("/", 1)[0] if "/" in header else None
    if target is None:
        return f'{folder}/ includes "{header}" without its folder'
    if target not in HEIGHT:
        return f'{folder}/ includes "{header}" from {target}/, which has no floor in the layering'
    if target == folder or HEIGHT[target] < HEIGHT[folder]:
        return None
    return f'{folder}/ may not include "{header}" ({target}/ is not below it)'


def check_tree(src):
    """Every broken rule under `src` as 'folder/file:line: reason', in file order."""
    problems = []
    for path in sorted(src.rglob("*")):
        if not path.is_file() or path.suffix not in SOURCE_SUFFIXES:
            continue
        rel = path.relative_to(src)
        folder = rel.parts[0] if len(rel.parts) > 1 else ""
        in_comment = False
        for number, line in enumerate(path.read_text(encoding="utf-8", errors="replace").splitlines(), 1):
            # Includes inside /* ... */ do not count.
            if in_comment:
                if "*/" not in line:
                    continue
                line = line.split("*/", 1)[1]
                in_comment = False
            if "/*" in line and "*/" not in line.split("/*", 1)[1]:
                in_comment = True
                line = line.split("/*", 1)[0]
            match = INCLUDE.match(line)
            if not match:
                continue
            reason = verdict(folder, match.group(2), match.group(1) == '"')
            unit = rel.with_suffix("").as_posix()
            if not reason and match.group(1) == '"' and unit in RULE_UNITS and \
                    match.group(2) not in RULE_UNITS[unit]:
                reason = f'{unit} is a rule unit and may not include "{match.group(2)}"'
            if reason:
                problems.append(f"{rel.as_posix()}:{number}: {reason}")
    return problems


# (folder, header, quoted, allowed)
CASES = [
    ("store", "store/db_settings.h", True, True),          # its own folder
    ("store", "shell/options.h", True, True),              # one floor down
    ("store", "platform/services.h", True, True),          # the bottom
    ("app", "screens/main_menu.h", True, True),            # the top sees everything
    ("store", "texts/t_texts.h", True, False),             # one floor up
    ("store", "ui/t_general.h", True, False),
    ("game", "screens/top_bar.h", True, False),
    ("sound", "ui/messages.h", True, False),
    ("shell", "content/catalogue.h", True, False),
    ("platform", "engine/runtime.h", True, False),         # side by side: neither way
    ("engine", "platform/services.h", True, False),
    ("ui", "t_general.h", True, False),                    # no folder
    ("ui", "widgets/x.h", True, False),                    # a folder without a floor
    ("widgets", "ui/t_general.h", True, False),
    ("game", "SDL.h", False, False),                       # system libraries
    ("store", "sqlite3.h", False, False),
    ("share", "curl/curl.h", False, False),
    ("screens", "SDL2/SDL_image.h", False, False),
    ("texts", "SDL_ttf.h", False, False),
    ("engine", "SDL.h", False, True),
    ("platform", "sqlite3.h", False, True),
    ("app", "SDL_image.h", False, True),
    ("game", "nlohmann/json.hpp", False, True),            # other libraries are anyone's
    ("game", "sdl_like.h", False, True),
]

# (files of a small tree, expected problem lines)
TREES = [
    ({"store/a.cpp": '#include "store/a.h"\n#include "shell/options.h"\n'}, []),
    ({"store/a.cpp": '#include "store/a.h"\n#include "ui/t_general.h"\n#include <SDL.h>\n'},
     ['store/a.cpp:2: store/ may not include "ui/t_general.h" (ui/ is not below it)',
      "store/a.cpp:3: store/ may not include <SDL.h>; only app, engine, platform talk to SDL, curl and SQLite"]),
    ({"game/b.h": '/* #include "screens/top_bar.h"\n   #include "app/startup.h" */\n'
                  '// #include "app/startup.h"\n#include "engine/display.h"\n'}, []),
    ({"game/c.h": '  #  include "app/startup.h"\n'},
     ['game/c.h:1: game/ may not include "app/startup.h" (app/ is not below it)']),
    ({"game/word_puzzle.cpp": '#include "game/word_puzzle.h"\n#include <vector>\n#include "engine/utf8.h"\n'
                              '#include "engine/display.h"\n'},
     ['game/word_puzzle.cpp:4: game/word_puzzle is a rule unit and may not include "engine/display.h"']),
]


def self_test():
    failures = 0
    for folder, header, quoted, allowed in CASES:
        reason = verdict(folder, header, quoted)
        if (reason is None) != allowed:
            failures += 1
            shown = f'"{header}"' if quoted else f"<{header}>"
            print(f"case {folder}/ -> {shown}: expected {'allowed' if allowed else 'refused'}, got "
                  f"{reason or 'allowed'}")
    for files, expected in TREES:
        with tempfile.TemporaryDirectory() as root:
            for name, text in files.items():
                path = Path(root) / name
                path.parent.mkdir(parents=True, exist_ok=True)
                path.write_text(text, encoding="utf-8")
            got = check_tree(Path(root))
        if got != expected:
            failures += 1
            print(f"tree {sorted(files)}: expected {expected}, got {got}")
    print(f"check-includes self-test: {len(CASES) + len(TREES) - failures} of {len(CASES) + len(TREES)} cases pass")
    return 1 if failures else 0


def main(argv):
    if argv[1:] == ["--self-test"]:
        return self_test()
    src = Path(argv[1]) if len(argv) > 1 else Path(__file__).resolve().parent.parent / "src"
    if not src.is_dir():
        print(f"check-includes: {src} is not a folder")
        return 1
    problems = check_tree(src)
    for p in problems:
        print(p)
    if problems:
        print(f"check-includes: {len(problems)} include(s) against the layering")
        return 1
    print("check-includes: every include follows the layering")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
