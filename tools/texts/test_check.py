"""Tests of the text check: each broken table must be caught with a message naming the fault.

    python3 -m unittest discover -s tools/texts -p 'test_*.py'
"""

import json
import sys
import tempfile
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import check  # noqa: E402

MASTER = {
    "title": "game title",
    "level": "badge caption, upper-cased",
    "hints_buymore": "tiny label",
    "win_coinbonus_noreward_1": "words left to the bonus",
    "share_sms_twolinks": "sms text",
    "info_headline": "panel headline",
}
EN = {
    "title": "Glimora",
    "level": "Level",
    "hints_buymore": "More",
    "win_coinbonus_noreward_1": "XNUMBERX more words to your next bonus!",
    "share_sms_twolinks": "Try XTITLEX! iPhone: XSMSLINKIOSX Android: XSMSLINKANDROIDX",
    "info_headline": "How to play!",
}
DE = {
    "title": "Glimora",
    "level": "Level",
    "hints_buymore": "Mehr",
    "win_coinbonus_noreward_1": "Noch XNUMBERX Wörter bis zum nächsten Bonus!",
    "share_sms_twolinks": "Probier XTITLEX! iPhone: XSMSLINKIOSX Android: XSMSLINKANDROIDX",
    "info_headline": "So wird gespielt!",
}


def with_changes(table, **changes):
    out = dict(table)
    for key, value in changes.items():
        if value is None:
            out.pop(key)
        else:
            out[key] = value
    return out


class CheckTablesTest(unittest.TestCase):
    def test_good_fixture_passes(self):
        problems, warnings = check.check_tables(MASTER, {"en": EN, "de": DE})
        self.assertEqual(problems, [])
        self.assertEqual(warnings, [])

    def test_faults_in_german_table_are_reported(self):
        cases = [
            ("missing key", with_changes(DE, level=None), "level: missing"),
            ("extra key", with_changes(DE, bonus="Bonus"), "bonus: not in text_keys.json"),
            ("empty text", with_changes(DE, info_headline="  "), "info_headline: is empty"),
            ("lost placeholder", with_changes(DE, win_coinbonus_noreward_1="Noch neun Wörter!"),
             "lacks placeholders: XNUMBERX"),
            ("placeholder typo", with_changes(DE, share_sms_twolinks=DE["share_sms_twolinks"].replace(
                "XTITLEX", "XTITELX")), "unknown placeholders: XTITELX"),
            ("placeholder differs from English", with_changes(DE, share_sms_twolinks=DE[
                "share_sms_twolinks"].replace("XTITLEX", "Glimora")), "differ from English"),
            ("placeholder where nothing fills it", with_changes(DE, info_headline="So spielt man XTITLEX!"),
             "placeholders the game does not fill here: XTITLEX"),
            ("not NFC", with_changes(DE, info_headline="So wird gespielt: Wo\u0308rter!"), "NFC"),
            ("character the fonts lack", with_changes(DE, info_headline="So wird gespielt \u2026"),
             "U+2026"),
            ("ß in an upper-cased text", with_changes(DE, level="Maß"), "stays lower-case"),
            ("label too long", with_changes(DE, hints_buymore="Mehr holen"), "at most 6"),
            ("title translated", with_changes(DE, title="Glimmora"), "must be 'Glimora'"),
            ("trailing space", with_changes(DE, info_headline="So wird gespielt! "), "white space"),
            ("empty paragraph", with_changes(DE, info_headline="So wird\n\ngespielt!"), "empty paragraph"),
        ]
        for name, table, expected in cases:
            with self.subTest(name):
                problems, _ = check.check_tables(MASTER, {"en": EN, "de": table})
                self.assertTrue(any(expected in p and "texts_de.json" in p for p in problems),
                                f"{expected!r} not in {problems}")

    def test_english_fault_is_reported_and_english_sets_the_placeholders(self):
        en = with_changes(EN, win_coinbonus_noreward_1="Nine more words!")
        problems, _ = check.check_tables(MASTER, {"en": en, "de": DE})
        self.assertIn("texts_en.json: win_coinbonus_noreward_1: lacks placeholders: XNUMBERX", problems)
        self.assertTrue(any("texts_de.json: win_coinbonus_noreward_1: placeholders" in p for p in problems))

    def test_french_needs_no_break_space_before_high_punctuation(self):
        fr = with_changes(DE, info_headline="Comment jouer ?")
        problems, _ = check.check_tables(MASTER, {"en": EN, "fr": fr})
        self.assertTrue(any("no-break space" in p for p in problems))
        fr = with_changes(DE, info_headline="Comment jouer\u00a0?")
        problems, _ = check.check_tables(MASTER, {"en": EN, "fr": fr})
        self.assertEqual([p for p in problems if "info_headline" in p], [])

    def test_copied_english_sentence_is_a_warning_only(self):
        de = with_changes(DE, info_headline="How to play!")
        problems, warnings = check.check_tables(MASTER, {"en": EN, "de": de})
        self.assertEqual(problems, [])
        self.assertEqual(warnings, ["texts_de.json: info_headline: same as English, not translated?"])

    def test_shown_length_counts_the_title_not_the_placeholder(self):
        master = {"title": "t", "bonus_hint_headline_twitter": "row"}
        en = {"title": "Glimora", "bonus_hint_headline_twitter": "Tweet about XTITLEX now"}  # 23 shown
        problems, _ = check.check_tables(master, {"en": en})
        self.assertTrue(any("23 characters" in p for p in problems), problems)


class FilesTest(unittest.TestCase):
    def setUp(self):
        self._tmp = tempfile.TemporaryDirectory()
        self.data = Path(self._tmp.name)
        self.write("text_keys.json", MASTER)
        self.write("texts_en.json", EN)
        self.write("texts_de.json", DE)

    def tearDown(self):
        self._tmp.cleanup()

    def write(self, name, obj):
        (self.data / name).write_text(check.canonical(obj, list(MASTER)), encoding="utf-8")

    def run_check(self, fix=False):
        return check.run(self.data, fix=fix, languages=["en", "de"])[0]

    def test_clean_files_pass(self):
        self.assertEqual(self.run_check(), [])

    def test_unreadable_files_are_reported(self):
        good = (self.data / "texts_de.json").read_bytes()
        cases = [
            ("invalid UTF-8", good.replace("Wörter".encode(), b"W\xf6rter"), "not valid UTF-8"),
            ("byte-order mark", b"\xef\xbb\xbf" + good, "byte-order mark"),
            ("duplicate key", good.replace(b'"level": "Level"', b'"level": "Level",\n  "level": "Stufe"'),
             "duplicate keys: level"),
            ("broken JSON", good[:-5], "not valid JSON"),
            ("not an object", b'["Glimora"]', "not a JSON object"),
            ("number value", good.replace(b'"Mehr"', b"3"), "not strings: hints_buymore"),
        ]
        for name, content, expected in cases:
            with self.subTest(name):
                (self.data / "texts_de.json").write_bytes(content)
                problems = self.run_check()
                self.assertTrue(any(p.startswith("texts_de.json") and expected in p for p in problems),
                                f"{expected!r} not in {problems}")

    def test_missing_table_is_reported(self):
        (self.data / "texts_de.json").unlink()
        self.assertTrue(any("texts_de.json: cannot read" in p for p in self.run_check()))

    def test_fix_restores_order_and_layout_but_not_content(self):
        shuffled = dict(reversed(list(DE.items())))
        (self.data / "texts_de.json").write_text(json.dumps(shuffled, ensure_ascii=True), encoding="utf-8")
        self.assertEqual(self.run_check(), ["texts_de.json: not in the master key order and layout (run with --fix)"])
        self.assertEqual(self.run_check(fix=True), [])
        self.assertEqual(json.loads((self.data / "texts_de.json").read_text(encoding="utf-8")), DE)
        self.assertEqual(list(json.loads((self.data / "texts_de.json").read_text(encoding="utf-8"))), list(MASTER))

        (self.data / "texts_de.json").write_text(json.dumps(with_changes(DE, level=None)), encoding="utf-8")
        self.assertEqual(self.run_check(fix=True), ["texts_de.json: level: missing"])


class ShippedTablesTest(unittest.TestCase):
    def test_shipped_tables_pass(self):
        data = Path(__file__).resolve().parent.parent.parent / "data"
        problems, _ = check.run(data)
        self.assertEqual(problems, [])


if __name__ == "__main__":
    unittest.main()
