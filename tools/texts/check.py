#!/usr/bin/env python3
"""Checks the game's text tables against the master key list.

    python3 tools/texts/check.py            # check data/texts_*.json, exit 1 on any problem
    python3 tools/texts/check.py --fix      # also rewrite the tables in the master order and layout

The master list is data/text_keys.json (key -> where the text is shown). Every language table
must hold exactly those keys, with non-empty texts that are valid UTF-8 in NFC, drawn only from
characters our fonts carry, and with the same placeholders as English. Placeholders are only
allowed in the texts the game actually fills them in, and a few label keys have length caps so a
translation does not end up squeezed into an unreadable sliver on a small button.
"""

from __future__ import annotations

import argparse
import json
import re
import sys
import unicodedata
from collections import Counter
from pathlib import Path

LANGUAGES = ["en", "de", "es", "fr", "nl", "no", "da", "sv"]
REFERENCE = "en"

LINKS = {
    "XSMSLINKIOSX", "XSMSLINKANDROIDX", "XITUNESLINKX", "XGENERALLINKX", "XFBLINKX",
    "XFBLINKIOSX", "XFBLINKANDROIDX", "XTWITTERINKX", "XTWITTERLINKX",
}
SMS_LINKS = {"XSMSLINKIOSX", "XSMSLINKANDROIDX"}
TITLE = "XTITLEX"
KNOWN_PLACEHOLDERS = LINKS | {TITLE, "XNUMBERX", "XBONUSAMOUNTX"}

# Which placeholders the game fills in for a text. Anything else would reach the screen as is.
# Share texts go through the link-and-title replacement; the help-picture texts also end up in
# an HTML e-mail, whose replacement knows no SMS links.
_SHARE = LINKS | {TITLE}
_MAIL = _SHARE - SMS_LINKS
ALLOWED_PLACEHOLDERS: dict[str, set[str]] = {
    "tellafriendmessage": _SHARE,
    "share_facebook": _SHARE,
    "share_twitter": _SHARE,
    "share_sms_twolinks": _SHARE,
    "screenshot_emailsubject": _SHARE,
    "screenshot_whatword": _MAIL,
    "screenshot_wantmore": _MAIL,
    "bonus_hint_headline_twitter": {TITLE},
    "rateText": {"XBONUSAMOUNTX"},
}
ALLOWED_PLACEHOLDERS.update({f"win_coinbonus_noreward_{i}": {"XNUMBERX"} for i in range(1, 6)})

# Texts that make no sense without their placeholder.
REQUIRED_PLACEHOLDERS: dict[str, set[str]] = {
    "share_sms_twolinks": SMS_LINKS,
}
REQUIRED_PLACEHOLDERS.update({f"win_coinbonus_noreward_{i}": {"XNUMBERX"} for i in range(1, 6)})

# Texts shown upper-cased. Upper-casing leaves ß alone, so it would stand out in lower case.
UPPERCASED = {
    "level", "main_btn_play", "main_btn_shop", "main_btn_settings", "main_btn_rate",
    "purchased_key", "purchased_general", "rateHeadline", "rateBtn", "rateNotNow", "rateNever",
}

# Most characters a label may have (placeholders counted as the title they become).
_ALERT_BUTTONS = ["ok_btn", "cancel_btn", "zoomhint_alert_ok", "fbhint_ok", "fbhint_cancel",
                  "restart_warning_ok", "restart_warning_cancel"]
MAX_LENGTH: dict[str, int] = {
    "title": 12, "level": 8,
    "word_correct": 10, "word_wrong": 10,
    "hints_skiplevel": 9, "hints_buymore": 6, "hints_zoomout": 10,
    "purchased_key": 12, "purchased_general": 12,
    "win_nextwordbutton": 12,
    "completed_category_full_button": 14, "completed_category_resetbutton": 17,
    "settings_on_sound": 12, "settings_off_sound": 12, "settings_current_language": 12,
    "settings_hl_sound": 12, "settings_hl_language": 12,
    "restart_level": 18,
    "rateBtn": 14, "rateNotNow": 14, "rateNever": 14,
    "main_btn_play": 13, "main_btn_shop": 13, "main_btn_settings": 13, "main_btn_rate": 13,
}
MAX_LENGTH.update({k: 14 for k in _ALERT_BUTTONS})
MAX_LENGTH.update({f"wintext_{i}": 14 for i in range(1, 11)})
for _action in ["facebook", "twitter", "sms", "fblike", "twitterfollow", "instagramfollow",
                "newsletter", "moreapps", "rate"]:
    MAX_LENGTH[f"bonus_hint_headline_{_action}"] = 22

# Texts that are the same word in every language.
SAME_EVERYWHERE = {"title"}


def _allowed_char(ch: str) -> bool:
    """What the game's fonts are sure to draw: printable Latin-1, œ/Œ and the line feed."""
    cp = ord(ch)
    return ch == "\n" or 0x20 <= cp <= 0x7E or 0xA0 <= cp <= 0xFF or ch in "œŒ"


_PLACEHOLDER_LIKE = re.compile(r"X[A-Z]{3,}X")


def placeholders(text: str) -> tuple[set[str], set[str]]:
    """Returns (known placeholders found, unknown X...X tokens found)."""
    known = {p for p in KNOWN_PLACEHOLDERS if p in text}
    rest = text
    for p in sorted(known, key=len, reverse=True):
        rest = rest.replace(p, " ")
    return known, set(_PLACEHOLDER_LIKE.findall(rest))


def _no_duplicates(pairs):
    counts = Counter(k for k, _ in pairs)
    dupes = sorted(k for k, n in counts.items() if n > 1)
    if dupes:
        raise ValueError("duplicate keys: " + ", ".join(dupes))
    return dict(pairs)


def load_json_object(path: Path) -> tuple[dict | None, list[str]]:
    """Reads a flat JSON object of strings strictly. Returns (object or None, problems)."""
    try:
        raw = path.read_bytes()
    except OSError as err:
        return None, [f"cannot read: {err.strerror}"]
    if raw.startswith(b"\xef\xbb\xbf"):
        return None, ["starts with a byte-order mark"]
    try:
        text = raw.decode("utf-8")
    except UnicodeDecodeError as err:
        return None, [f"not valid UTF-8 at byte {err.start}"]
    try:
        obj = json.loads(text, object_pairs_hook=_no_duplicates)
    except ValueError as err:
        return None, [f"not valid JSON: {err}"]
    if not isinstance(obj, dict):
        return None, ["top level is not a JSON object"]
    bad = [k for k, v in obj.items() if not isinstance(v, str)]
    if bad:
        return None, ["values that are not strings: " + ", ".join(bad)]
    return obj, []


def canonical(table: dict[str, str], order: list[str]) -> str:
    """The layout every table is kept in: master key order (unknown keys last), 2-space indent."""
    ordered = {k: table[k] for k in order if k in table}
    ordered.update({k: v for k, v in table.items() if k not in ordered})
    return json.dumps(ordered, ensure_ascii=False, indent=2) + "\n"


def _shown_length(text: str, title: str) -> int:
    return len(text.replace(TITLE, title))


def check_text(lang: str, key: str, text: str, title: str) -> list[str]:
    """Problems of one text on its own."""
    out = []
    if not text.strip():
        return ["is empty"]
    if unicodedata.normalize("NFC", text) != text:
        out.append("is not in Unicode NFC form")
    bad = sorted({ch for ch in text if not _allowed_char(ch)})
    if bad:
        out.append("has characters the fonts may lack: " + " ".join(f"U+{ord(c):04X}" for c in bad))
    if text != text.strip() or any(p != p.strip() for p in text.split("\n")):
        out.append("has leading or trailing white space")
    if "\n\n" in text:
        out.append("has an empty paragraph")
    if "  " in text:
        out.append("has a double space")
    known, unknown = placeholders(text)
    if unknown:
        out.append("has unknown placeholders: " + ", ".join(sorted(unknown)))
    stray = known - ALLOWED_PLACEHOLDERS.get(key, set())
    if stray:
        out.append("has placeholders the game does not fill here: " + ", ".join(sorted(stray)))
    lacking = REQUIRED_PLACEHOLDERS.get(key, set()) - known
    if lacking:
        out.append("lacks placeholders: " + ", ".join(sorted(lacking)))
    if key in UPPERCASED and "ß" in text:
        out.append("is shown upper-cased but has ß, which stays lower-case")
    limit = MAX_LENGTH.get(key)
    if limit is not None and _shown_length(text, title) > limit:
        out.append(f"is {_shown_length(text, title)} characters long, labels here take at most {limit}")
    if lang == "fr" and re.search(r" [!?:;]", text):
        out.append("has a plain space before ! ? : or ; (French uses a no-break space)")
    return out


def check_tables(master: dict[str, str], tables: dict[str, dict[str, str]]) -> tuple[list[str], list[str]]:
    """Checks loaded tables against the master list and English. Returns (problems, warnings)."""
    problems: list[str] = []
    warnings: list[str] = []
    for key, note in master.items():
        if not isinstance(note, str) or not note.strip():
            problems.append(f"text_keys.json: {key}: has no note on where it is shown")
    reference = tables.get(REFERENCE, {})
    for lang, table in tables.items():
        name = f"texts_{lang}.json"
        for key in master:
            if key not in table:
                problems.append(f"{name}: {key}: missing")
        for key in table:
            if key not in master:
                problems.append(f"{name}: {key}: not in text_keys.json")
        title = table.get("title") or "Glimora"
        for key, text in table.items():
            if key not in master:
                continue
            problems += [f"{name}: {key}: {p}" for p in check_text(lang, key, text, title)]
            if lang == REFERENCE or key not in reference:
                continue
            mine, _ = placeholders(text)
            theirs, _ = placeholders(reference[key])
            if mine != theirs:
                problems.append(
                    f"{name}: {key}: placeholders {sorted(mine)} differ from English {sorted(theirs)}")
            if key in SAME_EVERYWHERE and text != reference[key]:
                problems.append(f"{name}: {key}: must be {reference[key]!r} as in English")
            elif key not in SAME_EVERYWHERE and text == reference[key] and len(text.split()) > 1:
                warnings.append(f"{name}: {key}: same as English, not translated?")
    return problems, warnings


def run(data: Path, fix: bool = False, languages: list[str] = LANGUAGES) -> tuple[list[str], list[str]]:
    """Loads and checks every table under data. With fix, rewrites readable tables canonically."""
    problems: list[str] = []
    master, errs = load_json_object(data / "text_keys.json")
    problems += [f"text_keys.json: {e}" for e in errs]
    if master is None:
        return problems, []
    order = list(master)
    tables: dict[str, dict[str, str]] = {}
    for lang in languages:
        path = data / f"texts_{lang}.json"
        table, errs = load_json_object(path)
        problems += [f"{path.name}: {e}" for e in errs]
        if table is None:
            continue
        tables[lang] = table
        want = canonical(table, order)
        if path.read_text(encoding="utf-8") != want:
            if fix:
                path.write_text(want, encoding="utf-8")
            else:
                problems.append(f"{path.name}: not in the master key order and layout (run with --fix)")
    found, warnings = check_tables(master, tables)
    return problems + found, warnings


def main(argv: list[str] | None = None) -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    here = Path(__file__).resolve().parent
    parser.add_argument("--data", type=Path, default=here.parent.parent / "data",
                        help="folder holding text_keys.json and texts_<code>.json")
    parser.add_argument("--fix", action="store_true", help="rewrite tables in the master order and layout")
    args = parser.parse_args(argv)
    problems, warnings = run(args.data, fix=args.fix)
    for w in warnings:
        print("warning: " + w)
    for p in problems:
        print(p)
    if problems:
        print(f"text check: {len(problems)} problem(s)")
        return 1
    print(f"text check: {len(LANGUAGES)} languages OK")
    return 0


if __name__ == "__main__":
    sys.exit(main())
