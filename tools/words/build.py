#!/usr/bin/env python3
"""Re-create the word catalogue files in data/ from the sources in this folder.

  keys.json           play order of the word keys and the emoji each picture is drawn from
  words.tsv           the word for every key in every language
  letter_weights.tsv  filler-letter weights per language

Writes data/content_master.json, data/content_credits.json, data/credits_seed.tsv, data/content_XX.json and
data/letter_weights.json, then runs the checks of check.py over the result.
"""

import sys

import check
from wordlib import (CATEGORY, CREDIT, DATA, LANGUAGES, SourceError, draw_letters, dump_json,
                     load_keys, load_weights, load_words)


def build(out_dir=DATA):
    keys = [key for key, _ in load_keys()]
    rows = load_words()
    weights = load_weights()

    row_keys = [key for key, _ in rows]
    if row_keys != keys:
        missing = [k for k in keys if k not in row_keys]
        extra = [k for k in row_keys if k not in keys]
        raise SourceError("words.tsv must list the keys of keys.json in the same order"
                          f" (missing: {missing}, unknown: {extra})")

    out_dir.mkdir(exist_ok=True)
    dump_json(out_dir / "content_master.json", {CATEGORY: keys})
    dump_json(out_dir / "content_credits.json", {key: [dict(CREDIT)] for key in keys})
    for lang in LANGUAGES:
        table = {key: {"word": words[lang], "letters": draw_letters(weights, lang, key)}
                 for key, words in rows}
        dump_json(out_dir / f"content_{lang}.json", table)
    dump_json(out_dir / "letter_weights.json", weights)
    # The seed list the game's credit generator reads: key, then the first credit's name.
    seed = "".join(f"{key}\t{CREDIT['name']}\n" for key in keys)
    (out_dir / "credits_seed.tsv").write_text("# key\tname (up to four names)\n" + seed, encoding="utf-8")


def main():
    try:
        build()
    except (SourceError, OSError, ValueError, KeyError) as error:
        print(f"build failed: {error}", file=sys.stderr)
        return 1
    return check.main([])


if __name__ == "__main__":
    sys.exit(main())
