"""Shared reading of the word sources for build.py and check.py."""

import json
import random
import unicodedata
from pathlib import Path

HERE = Path(__file__).resolve().parent
ROOT = HERE.parent.parent
DATA = ROOT / "data"

CATEGORY = "arcade"
LANGUAGES = ["en", "de", "es", "fr", "nl", "no", "da", "sv"]
WEIGHT_LANGUAGES = ["en", "fr", "nl", "pt", "it", "es", "de", "da", "no", "sv"]

# The keyboard holds 14 tiles; these characters are never typed, the board shows them pre-filled.
NEVER_TYPED = set(" !?,-'.")
# Besides letters, a word may only hold these (the rest of NEVER_TYPED has no place in a name).
WORD_PUNCTUATION = set(" -'.")
MAX_TYPED = 14
FILLER_COUNT = 20

BASIC = set("abcdefghijklmnopqrstuvwxyz")
# Letters each language writes in its everyday words (loanwords included, e.g. "café" in Danish).
ALPHABETS = {
    "en": BASIC,
    "de": BASIC | set("äöüß"),
    "es": BASIC | set("áéíóúüñ"),
    "fr": BASIC | set("àâæçéèêëîïôœùûüÿ"),
    "nl": BASIC | set("áéèëïóöü"),
    "no": BASIC | set("æøåéèô"),
    "da": BASIC | set("æøåé"),
    "sv": BASIC | set("åäöé"),
}

CREDIT = {"name": "Microsoft", "site": "Fluent Emoji"}


class SourceError(Exception):
    pass


def nfc(text):
    return unicodedata.normalize("NFC", text)


def typed(word):
    """The characters the player actually types: the word without the never-typed ones."""
    return "".join(c for c in word if c not in NEVER_TYPED)


def load_keys():
    entries = json.loads((HERE / "keys.json").read_text(encoding="utf-8"))
    return [(e["key"], e["icon"]) for e in entries]


def load_words():
    """Rows of words.tsv as a list of (key, {lang: word}), in file order."""
    rows = []
    header = None
    path = HERE / "words.tsv"
    for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        if not line.strip() or line.startswith("#"):
            continue
        cells = line.split("\t")
        if header is None:
            header = cells
            if header != ["key"] + LANGUAGES:
                raise SourceError(f"words.tsv:{number}: header must be key, {', '.join(LANGUAGES)}")
            continue
        if len(cells) != len(header):
            raise SourceError(f"words.tsv:{number}: {len(cells)} columns, expected {len(header)}")
        key = cells[0].strip()
        rows.append((key, {lang: nfc(cell.strip()) for lang, cell in zip(LANGUAGES, cells[1:])}))
    return rows


def load_weights():
    """letter_weights.tsv as {lang: {letter: weight}}, letters in the file's order."""
    weights = {}
    path = HERE / "letter_weights.tsv"
    for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        if not line.strip() or line.startswith("#"):
            continue
        lang, _, rest = line.partition("\t")
        table = {}
        for pair in rest.split():
            letter, _, weight = pair.partition(":")
            if not weight.isdigit():
                raise SourceError(f"letter_weights.tsv:{number}: bad pair {pair!r}")
            table[nfc(letter)] = int(weight)
        weights[lang] = table
    return weights


def draw_letters(weights, lang, key, count=FILLER_COUNT):
    """A weighted draw without replacement: every letter goes into the bag as often as its
    weight, the bag is shuffled and the first letters are taken. Seeded by language and key,
    so the same sources always give the same files."""
    bag = [letter for letter, weight in weights[lang].items() for _ in range(weight)]
    rng = random.Random(f"glimora/{lang}/{key}")
    rng.shuffle(bag)
    return "".join(bag[:count])


def dump_json(path, obj):
    text = json.dumps(obj, ensure_ascii=False, indent=2) + "\n"
    path.write_text(nfc(text), encoding="utf-8")
