#!/usr/bin/env python3
"""Tests for the word generator and its checks: python3 tools/words/test_words.py"""

import json
import shutil
import sys
import tempfile
import unittest
from collections import Counter
from pathlib import Path

sys.dont_write_bytecode = True
sys.path.insert(0, str(Path(__file__).resolve().parent))

import build  # noqa: E402
import check  # noqa: E402
from wordlib import DATA, LANGUAGES, draw_letters, load_weights, typed  # noqa: E402


class ShippedData(unittest.TestCase):
    def test_data_files_are_what_the_sources_build(self):
        # Someone editing words.tsv and forgetting build.py ships stale files.
        with tempfile.TemporaryDirectory() as tmp:
            build.build(Path(tmp))
            for path in sorted(Path(tmp).iterdir()):
                with self.subTest(file=path.name):
                    self.assertEqual(path.read_bytes(), (DATA / path.name).read_bytes(),
                                     "run python3 tools/words/build.py")

    def test_shipped_data_passes_every_check(self):
        problems, _ = check.check_data(DATA)
        self.assertEqual(problems, [])


class FillerDraw(unittest.TestCase):
    def test_draw_is_without_replacement_and_skips_zero_weights(self):
        weights = {"xx": {"a": 1, "b": 0, "c": 2, "d": 30}}
        for key in ["apple", "ball", "car", "dog", "egg"]:
            counts = Counter(draw_letters(weights, "xx", key))
            self.assertEqual(sum(counts.values()), 20)
            self.assertNotIn("b", counts)
            self.assertLessEqual(counts["a"], 1)
            self.assertLessEqual(counts["c"], 2)

    def test_draw_is_reproducible_and_differs_between_keys(self):
        weights = load_weights()
        self.assertEqual(draw_letters(weights, "de", "apple"), draw_letters(weights, "de", "apple"))
        draws = {draw_letters(weights, "de", key) for key in ["apple", "ball", "car", "cat", "dog"]}
        self.assertGreater(len(draws), 1)


class WordRules(unittest.TestCase):
    def test_typed_letters_drop_the_never_typed_characters(self):
        cases = [("arc-en-ciel", 9), ("ski's", 4), ("pomme de terre", 12), ("öde ö", 4), ("a.b!c?d,e", 5)]
        for word, length in cases:
            with self.subTest(word=word):
                self.assertEqual(len(typed(word)), length)


class CheckCatchesFaults(unittest.TestCase):
    """Each case breaks one shipped file in one way; the check must name that fault."""

    def setUp(self):
        self.tmp = Path(tempfile.mkdtemp())
        self.restore()

    def restore(self):
        for path in DATA.glob("*.json"):
            shutil.copy(path, self.tmp / path.name)

    def tearDown(self):
        shutil.rmtree(self.tmp)

    def edit(self, name, change):
        path = self.tmp / name
        data = json.loads(path.read_text(encoding="utf-8"))
        change(data)
        path.write_text(json.dumps(data, ensure_ascii=False), encoding="utf-8")

    def set_entry(self, lang, key, field, value):
        def change(table):
            table[key][field] = value
        self.edit(f"content_{lang}.json", change)

    def test_faults(self):
        cases = [
            ("word with a capital", lambda: self.set_entry("de", "apple", "word", "Apfel"), "not lowercase"),
            ("15 letters to type", lambda: self.set_entry("de", "ball", "word", "schraubenzieher"), "15 letters"),
            ("exclamation mark", lambda: self.set_entry("en", "cat", "word", "cat!"), "not letters"),
            ("digit in a word", lambda: self.set_entry("fr", "cat", "word", "chat2"), "not letters"),
            ("letter of another language", lambda: self.set_entry("sv", "fish", "word", "fiskø"), "foreign"),
            ("stray space", lambda: self.set_entry("nl", "dog", "word", "hond "), "stray spaces"),
            ("19 filler letters", lambda: self.set_entry("es", "car", "letters", "a" * 19), "19 filler letters"),
            ("filler of weight 0", lambda: self.set_entry("en", "car", "letters", "q" * 20), "no weight"),
            ("filler drawn too often", lambda: self.set_entry("de", "egg", "letters", "e" * 20), "drawn 20 times"),
            ("missing entry", lambda: self.edit("content_no.json", lambda t: t.pop("sun")), "no sun: missing"),
            ("missing credit", lambda: self.edit("content_credits.json", lambda t: t.pop("owl")), "credits owl"),
            ("credit without site", lambda: self.edit("content_credits.json",
                                                      lambda t: t["owl"][0].pop("site")), "credits owl"),
            ("duplicate key", lambda: self.edit("content_master.json",
                                                lambda t: t["arcade"].append("apple")), "listed 2 times"),
            ("key with a capital", lambda: self.edit("content_master.json",
                                                     lambda t: t["arcade"].__setitem__(0, "Apple")), "key 'Apple'"),
            ("weights without the language's own letter", lambda: self.edit("letter_weights.json",
                                                                            lambda t: t["da"].pop("ø")), "da: letters missing"),
        ]
        for name, breakage, message in cases:
            with self.subTest(fault=name):
                self.restore()
                breakage()
                problems, _ = check.check_data(self.tmp)
                self.assertTrue(any(message in p for p in problems), f"{message!r} not in {problems}")

    def test_shared_word_is_a_note_not_a_problem(self):
        self.set_entry("en", "cat", "word", "dog")
        problems, notes = check.check_data(self.tmp)
        self.assertEqual(problems, [])
        self.assertIn("en: 'dog' is the word of cat, dog", notes)


if __name__ == "__main__":
    unittest.main()
