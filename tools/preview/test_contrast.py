"""The contrast check on small made-up screens."""
import unittest

import numpy as np

import contrast


def screen(background, text, edge=None, size=40):
    """A square of white letters (a block) on `background`, with an `edge` colour ring if given."""
    shot = np.zeros((size, size, 3), np.uint8)
    shot[:] = background
    mask = np.zeros((size, size), np.uint8)
    if edge is not None:
        shot[12:28, 12:28] = edge
    shot[15:25, 15:25] = text
    mask[15:25, 15:25] = 255
    return shot, mask


class Contrast(unittest.TestCase):
    def test_white_on_white_fails_and_an_outline_passes(self):
        cases = [
            ("white on white", (250, 250, 250), None, 1.0, 1.1),
            ("white on black", (0, 0, 0), None, 20.0, 21.1),
            ("white on white with a black outline", (250, 250, 250), (0, 0, 0), 20.0, 21.1),
            ("white on mid grey", (119, 119, 119), None, 4.4, 4.7),
        ]
        for name, bg, edge, lo, hi in cases:
            with self.subTest(name):
                ratio, _, _ = contrast.measure(*screen(bg, (255, 255, 255), edge))
                self.assertGreaterEqual(ratio, lo)
                self.assertLessEqual(ratio, hi)

    def test_a_few_stray_pixels_do_not_fail_a_text_but_a_whole_side_does(self):
        shot, mask = screen((0, 0, 0), (255, 255, 255))
        shot[14, 15] = (255, 255, 255)  # one light pixel at the edge
        self.assertGreater(contrast.measure(shot, mask)[0], 15)
        shot[13:15, 12:28] = (255, 255, 255)  # the whole top edge on white
        self.assertLess(contrast.measure(shot, mask)[0], 1.5)

    def test_unusable_inputs_are_reported(self):
        shot, mask = screen((0, 0, 0), (255, 255, 255))
        with self.assertRaises(ValueError):
            contrast.measure(shot, np.zeros_like(mask))
        with self.assertRaises(ValueError):
            contrast.measure(shot[:20], mask)


if __name__ == "__main__":
    unittest.main()
