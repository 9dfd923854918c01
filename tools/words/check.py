#!/usr/bin/env python3
"""Check the word catalogue files the game loads.

  python3 tools/words/check.py [DATA_DIR]

Every problem is printed on its own line; the exit code is 1 if there was any.
Duplicate words within a language are reported as notes: they are allowed, but two
pictures with the same answer are usually a mistake.
"""

import json
import re
import sys
import unicodedata
from collections import Counter
from pathlib import Path

from wordlib import (ALPHABETS, CATEGORY, DATA, FILLER_COUNT, LANGUAGES, MAX_TYPED,
                     WEIGHT_LANGUAGES, WORD_PUNCTUATION, load_keys, typed)

KEY_PATTERN = re.compile(r"^[a-z]+[0-9]?$")
OWN_LETTERS = {
    "fr": "àœçèéê", "pt": "àêó", "it": "àè", "es": "ñ", "de": "öäü",
    "da": "åæø", "no": "åæø", "sv": "åäö",
}


def read_json(path, problems):
    try:
        raw = path.read_text(encoding="utf-8")
    except (OSError, UnicodeDecodeError) as error:
        problems.append(f"{path.name}: cannot read ({error})")
        return None
    if unicodedata.normalize("NFC", raw) != raw:
        problems.append(f"{path.name}: not NFC-normalised")
    try:
        return json.loads(raw)
    except json.JSONDecodeError as error:
        problems.append(f"{path.name}: not valid JSON ({error})")
        return None


def check_keys(keys, problems):
    for key in keys:
        if not isinstance(key, str) or not KEY_PATTERN.match(key) or not 2 <= len(key) <= 13:
            problems.append(f"key {key!r}: must be 2 to 13 lowercase ASCII letters, optionally ending in a digit")
    for key, count in Counter(keys).items():
        if count > 1:
            problems.append(f"key {key!r}: listed {count} times")


def check_word(lang, key, word, problems):
    where = f"{lang} {key}"
    if not isinstance(word, str) or not word:
        problems.append(f"{where}: no word")
        return
    if word != word.strip() or "  " in word:
        problems.append(f"{where}: {word!r} has stray spaces")
    bad = [c for c in word if not (c.isalpha() or c in WORD_PUNCTUATION)]
    if bad:
        problems.append(f"{where}: {word!r} holds characters that are not letters: {''.join(bad)!r}")
    upper = [c for c in word if c.isalpha() and c != c.lower()]
    if upper:
        problems.append(f"{where}: {word!r} is not lowercase")
    foreign = sorted({c for c in word if c.isalpha() and c.lower() not in ALPHABETS[lang]})
    if foreign and not upper:
        problems.append(f"{where}: {word!r} uses letters foreign to the language: {''.join(foreign)}")
    letters = typed(word)
    if not letters:
        problems.append(f"{where}: {word!r} has nothing to type")
    if len(letters) > MAX_TYPED:
        problems.append(f"{where}: {word!r} has {len(letters)} letters to type, the keyboard holds {MAX_TYPED}")


def check_letters(lang, key, letters, weights, problems):
    where = f"{lang} {key}"
    if not isinstance(letters, str):
        problems.append(f"{where}: no filler letters")
        return
    if len(letters) != FILLER_COUNT:
        problems.append(f"{where}: {len(letters)} filler letters, expected {FILLER_COUNT}")
    table = weights.get(lang, {})
    for letter, count in Counter(letters).items():
        if table.get(letter, 0) == 0:
            problems.append(f"{where}: filler letter {letter!r} has no weight in the {lang} table")
        elif count > table[letter]:
            problems.append(f"{where}: filler letter {letter!r} drawn {count} times, its weight is {table[letter]}")


def check_weights(weights, problems):
    for lang in WEIGHT_LANGUAGES:
        table = weights.get(lang)
        if not isinstance(table, dict):
            problems.append(f"letter_weights: no table for {lang}")
            continue
        missing = [c for c in "abcdefghijklmnopqrstuvwxyz" + OWN_LETTERS.get(lang, "") if c not in table]
        if missing:
            problems.append(f"letter_weights {lang}: letters missing: {''.join(missing)}")
        if any(not isinstance(w, int) or isinstance(w, bool) or w < 0 for w in table.values()):
            problems.append(f"letter_weights {lang}: weights must be whole numbers of 0 or more")
            continue
        total = sum(table.values())
        if not 90 <= total <= 110:
            problems.append(f"letter_weights {lang}: weights add up to {total}, expected about 100")
        if all(w > 0 for w in table.values()):
            problems.append(f"letter_weights {lang}: no letter has weight 0")
        if total < FILLER_COUNT:
            problems.append(f"letter_weights {lang}: the bag holds fewer than {FILLER_COUNT} letters")


def check_data(data_dir):
    problems, notes = [], []
    master = read_json(data_dir / "content_master.json", problems)
    credits = read_json(data_dir / "content_credits.json", problems)
    weights = read_json(data_dir / "letter_weights.json", problems)
    if not isinstance(master, dict) or not isinstance(master.get(CATEGORY), list):
        problems.append(f"content_master.json: no list for {CATEGORY!r}")
        return problems, notes
    keys = master[CATEGORY]
    check_keys(keys, problems)
    if isinstance(weights, dict):
        check_weights(weights, problems)
    else:
        weights = {}

    if not isinstance(credits, dict):
        credits = {}
    for key in keys:
        records = credits.get(key)
        first = records[0] if isinstance(records, list) and records else None
        if not isinstance(first, dict) or not first.get("name") or not first.get("site"):
            problems.append(f"credits {key}: the first credit needs a name and a site")

    for lang in LANGUAGES:
        table = read_json(data_dir / f"content_{lang}.json", problems)
        if not isinstance(table, dict):
            continue
        for key in keys:
            entry = table.get(key)
            if not isinstance(entry, dict):
                problems.append(f"{lang} {key}: missing")
                continue
            check_word(lang, key, entry.get("word"), problems)
            check_letters(lang, key, entry.get("letters"), weights, problems)
        for key in table:
            if key not in keys:
                notes.append(f"{lang} {key}: not in the play order")
        words = Counter(e.get("word") for e in table.values() if isinstance(e, dict))
        for word, count in words.items():
            if count > 1:
                shared = [k for k, e in table.items() if isinstance(e, dict) and e.get("word") == word]
                notes.append(f"{lang}: {word!r} is the word of {', '.join(shared)}")
    return problems, notes


def check_sources(data_dir, problems):
    """The emoji behind the pictures: one per key, no subject twice, same order as the game."""
    try:
        entries = load_keys()
    except (OSError, ValueError, KeyError) as error:
        problems.append(f"keys.json: {error}")
        return
    icons = Counter(icon for _, icon in entries)
    for icon, count in icons.items():
        if count > 1:
            problems.append(f"keys.json: icon {icon!r} used {count} times")
    master = json.loads((data_dir / "content_master.json").read_text(encoding="utf-8"))
    if [key for key, _ in entries] != master.get(CATEGORY):
        problems.append("keys.json and content_master.json differ: run build.py")


def main(argv):
    data_dir = Path(argv[0]) if argv else DATA
    problems, notes = check_data(data_dir)
    if not argv and not problems:
        check_sources(data_dir, problems)
    for note in notes:
        print(f"note: {note}")
    for problem in problems:
        print(f"PROBLEM: {problem}")
    print(f"{len(problems)} problem(s), {len(notes)} note(s)")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
