"""Cases for the pictures' check, on small made-up pictures: each fault names its picture."""
import os
import tempfile
import unittest

import numpy as np
from PIL import Image

import check

N = 66  # mask cells
CELL = check.SIZE // N


def mask_square(lo=20, hi=46):
    m = np.zeros((N, N), dtype=np.int8)
    m[lo - 1 : hi + 1, lo - 1 : hi + 1] = 1
    m[lo:hi, lo:hi] = 2
    return m


def whole(backdrop, obj, lo=20, hi=46):
    a = np.empty((check.SIZE, check.SIZE, 3), dtype=np.uint8)
    a[:] = backdrop
    a[lo * CELL : hi * CELL, lo * CELL : hi * CELL] = obj
    return a


def stripes():
    a = np.empty((check.SIZE, check.SIZE, 3), dtype=np.uint8)
    a[:] = (200, 60, 60)
    for x in range(0, check.SIZE, 40):
        a[:, x : x + 12] = (30, 30, 120)
    a[::60, :] = (250, 240, 90)
    return a


def flat():
    a = np.empty((check.SIZE, check.SIZE, 3), dtype=np.uint8)
    a[:] = (180, 180, 185)
    return a


class CheckCases(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()

    def tearDown(self):
        self.dir.cleanup()

    def write(self, key, pictures, size=None):
        files = []
        for i, a in enumerate(pictures, 1):
            f = os.path.join(self.dir.name, f"{key}{i}.jpg")
            im = Image.fromarray(a)
            if size:
                im = im.resize(size)
            im.save(f, quality=92)
            files.append(f)
        return files

    def test_each_fault_names_its_picture(self):
        art = {"luma": 0.299 * 230 + 0.587 * 120 + 0.114 * 40, "p95": 0.299 * 230 + 0.587 * 120 + 0.114 * 40}
        fact = {"key": "box", "closeup": {"score": 9}, "object": art}
        orange, blue = (230, 120, 40), (120, 150, 210)
        dark = tuple(int(v * 0.7) for v in orange)
        cases = [
            ("fine", [stripes(), stripes(), whole(blue, orange)], None, []),
            ("a flat close-up", [flat(), stripes(), whole(blue, orange)], None, ["box1.jpg: close-up detail"]),
            ("the look darkens the object", [stripes(), stripes(), whole(blue, dark)], None, ["box3.jpg: object brightness", "box3.jpg: the object's brightest parts"]),
            ("the backdrop swallows the object", [stripes(), stripes(), whole((226, 124, 46), orange)], None, ["box3.jpg: object and backdrop differ"]),
            ("the old size", [stripes(), stripes(), whole(blue, orange)], (440, 440), ["box1.jpg: 440 x 440", "box2.jpg: 440 x 440", "box3.jpg: 440 x 440"]),
        ]
        for name, pictures, size, want in cases:
            with self.subTest(name):
                files = self.write("box", pictures, size)
                got = check.check_word(fact, mask_square(), files)
                self.assertEqual(len(got), len(want), got)
                for g, w in zip(got, want):
                    self.assertTrue(g.startswith(w), f"{g!r} is not about {w!r}")

    def test_a_missing_picture_is_named(self):
        files = self.write("cup", [stripes(), stripes()]) + [os.path.join(self.dir.name, "cup3.jpg")]
        got = check.check_word({"closeup": {}, "object": {"luma": 0, "p95": 0}}, mask_square(), files)
        self.assertEqual(len(got), 1)
        self.assertTrue(got[0].startswith("cup3.jpg"), got)

    def test_the_detail_measure_tells_lines_from_a_flat_fill(self):
        e, c = check.detail(np.asarray(Image.fromarray(flat()).resize((check.SIDE, check.SIDE))))
        self.assertEqual((e, c), (0.0, 1))
        e, c = check.detail(np.asarray(Image.fromarray(stripes()).resize((check.SIDE, check.SIDE))))
        self.assertGreater(check.score(e, c), check.FLOOR)


if __name__ == "__main__":
    unittest.main()
