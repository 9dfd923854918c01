import { readFileSync } from 'node:fs';
import test from 'node:test';
import assert from 'node:assert/strict';

import { alphaBBox, candidateWindows, detailGrid, measureDetail } from '../lib/detail.mjs';
import { DEFAULTS, EASY_LEVELS, MIN_ZOOM, planCrops, zoomForLevel } from '../lib/layout.mjs';
import { MIN_CONTRAST, backdrop, deltaE, floorShadow } from '../lib/look.mjs';

const bestWindow = (grid, win, o) => candidateWindows(grid, win, { ...o, maxShare: 1, minCut: 0 })[0];
import { checkKeys } from '../render.mjs';
import { EDITS, editedSvg } from '../lib/edits.mjs';
import { iconSvg } from '../lib/icons.mjs';

// A premultiplied RGBA canvas with a painter for solid, opaque rectangles.
function canvas(w, h) {
  const px = new Uint8ClampedArray(w * h * 4);
  const fill = (x0, y0, x1, y1, [r, g, b]) => {
    for (let y = y0; y < y1; y++) {
      for (let x = x0; x < x1; x++) {
        px.set([r, g, b, 255], (y * w + x) * 4);
      }
    }
  };
  return { px, w, h, fill };
}

test('the close-up finds the one detailed patch on an otherwise flat object', () => {
  const c = canvas(256, 256);
  c.fill(16, 16, 240, 240, [200, 60, 60]);
  // Stripes in the lower right quarter: the only crisp edges inside the object.
  for (let x = 160; x < 224; x += 8) c.fill(x, 160, x + 4, 224, [30, 30, 30]);
  const grid = detailGrid(c.px, c.w, c.h, { bg: [220, 220, 220] });
  const best = bestWindow(grid, 64 / grid.scale, { prefer: [128 / grid.scale, 128 / grid.scale], reach: 112 / grid.scale });
  const x = best.x * grid.scale;
  const y = best.y * grid.scale;
  assert.ok(x > 150 && x < 230 && y > 150 && y < 230, `centre ${x},${y} misses the stripes`);
});

test('the silhouette alone does not pull the close-up off a solid object', () => {
  // A flat square with a small crisp mark in the middle: the outline has far more edge length
  // than the mark, yet the close-up must stay on the object's face.
  const c = canvas(256, 256);
  c.fill(32, 32, 224, 224, [60, 120, 200]);
  c.fill(120, 120, 136, 136, [250, 250, 250]);
  const grid = detailGrid(c.px, c.w, c.h, { bg: [220, 220, 220] });
  const best = bestWindow(grid, 64 / grid.scale);
  assert.ok(best.cover > 0.9, `close-up is ${Math.round(best.cover * 100)} % object`);
  assert.ok(Math.abs(best.x * grid.scale - 128) < 24 && Math.abs(best.y * grid.scale - 128) < 24);
});

test('a thin object still gets a close-up on its strokes', () => {
  // A frame one tenth as thick as it is wide: no window is well covered, so the coverage bar
  // must follow the best one rather than reject them all.
  const c = canvas(256, 256);
  c.fill(32, 32, 224, 48, [40, 40, 40]);
  c.fill(32, 208, 224, 224, [40, 40, 40]);
  c.fill(32, 32, 48, 224, [40, 40, 40]);
  c.fill(208, 32, 224, 224, [40, 40, 40]);
  const grid = detailGrid(c.px, c.w, c.h, { bg: [220, 220, 220] });
  const best = bestWindow(grid, 64 / grid.scale);
  assert.ok(best, 'no close-up chosen');
  assert.ok(best.cover > 0.2, 'close-up chose empty space');
});

test('alphaBBox ignores the transparent margin and reports empty art', () => {
  const c = canvas(64, 64);
  assert.equal(alphaBBox(c.px, c.w, c.h), null);
  c.fill(10, 20, 30, 41, [1, 2, 3]);
  assert.deepEqual(alphaBBox(c.px, c.w, c.h), { x0: 10, y0: 20, x1: 30, y1: 41 });
});

test('crops stay inside the picture and each view holds the closer one', () => {
  const S = DEFAULTS.scene;
  const object = { x0: 0.15 * S, y0: 0.12 * S, x1: 0.85 * S, y1: 0.82 * S };
  const cases = [
    { name: 'detail in the middle', detail: { x: 0.5 * S, y: 0.5 * S }, o: {} },
    { name: 'detail in a corner of the object', detail: { x: 0.16 * S, y: 0.13 * S }, o: {} },
    { name: 'detail outside the picture', detail: { x: -50, y: S + 50 }, o: {} },
    { name: 'override at the edge', detail: { x: 0, y: 0 }, o: { x: 0.98, y: 0.5 } },
    { name: 'weak zoom', detail: { x: 0.3 * S, y: 0.7 * S }, o: { zoom: 2.1 } },
    { name: 'wider view overridden far away', detail: { x: 0.3 * S, y: 0.3 * S }, o: { x2: 0.9, y2: 0.9 } },
  ];
  const inside = (c, lo, hi) => c.x - c.size / 2 >= lo - 1e-6 && c.x + c.size / 2 <= hi + 1e-6 && c.y - c.size / 2 >= lo - 1e-6 && c.y + c.size / 2 <= hi + 1e-6;
  const holds = (outer, inner) =>
    Math.abs(outer.x - inner.x) <= (outer.size - inner.size) / 2 + 1e-6 && Math.abs(outer.y - inner.y) <= (outer.size - inner.size) / 2 + 1e-6;
  for (const { name, detail, o } of cases) {
    const { p1, p2, p3 } = planCrops(object, detail, { ...DEFAULTS, zoom: 3.5, ...o });
    for (const [k, c] of Object.entries({ p1, p2, p3 })) assert.ok(inside(c, 0, S), `${name}: ${k} leaves the picture`);
    if (o.x2 === undefined) assert.ok(holds(p2, p1), `${name}: the wider view loses the close-up`);
    assert.ok(p1.size < p2.size && p2.size < p3.size, `${name}: views do not widen`);
  }
});

test('the key list is checked before anything renders', () => {
  const set = { icons: { 'red-apple': { body: '' }, dog: { body: '' }, 'dog-flat': { body: '' } }, aliases: { puppy: { parent: 'dog' } } };
  const cases = [
    { list: [{ key: 'apple', icon: 'red-apple' }, { key: 'dog', icon: 'puppy' }], problems: [] },
    { list: [{ key: 'apple', icon: 'green-apple' }, { key: 'dog', icon: 'dog-flat' }, { key: 'cat', icon: 'cat' }], expect: /unknown colour icons \(3\): green-apple, dog-flat, cat/ },
    { list: [{ key: 'apple', icon: 'red-apple' }, { key: 'apple', icon: 'dog' }], expect: /"apple" appears twice/ },
    { list: [{ key: 'Apple', icon: 'red-apple' }], expect: /not 2-13 lowercase/ },
    { list: [{ key: 'a', icon: 'red-apple' }], expect: /not 2-13 lowercase/ },
    { list: [{ key: 'apple' }], expect: /needs a "key" and an "icon"/ },
    { list: { apple: 'red-apple' }, expect: /not a JSON array/ },
  ];
  for (const { list, problems, expect } of cases) {
    const got = checkKeys(list, set);
    if (problems) assert.deepEqual(got, problems);
    else assert.match(got.join('\n'), expect);
  }
});

test('backdrop colours follow the key alone and turn away from the object colour', () => {
  assert.deepEqual(backdrop('apple'), backdrop('apple'));
  assert.notDeepEqual(backdrop('apple').light, backdrop('pear').light);
  const plain = backdrop('apple');
  const clash = backdrop('apple', { hue: plain.hue, sat: 0.8 });
  const gap = Math.abs(clash.hue - plain.hue) % 360;
  assert.ok(Math.min(gap, 360 - gap) >= 70, 'backdrop kept the object colour');
});

test('a close-up never frames the one telling mark whole', () => {
  // A flat square with one small crisp mark: the window centred on it would show it whole
  // (everything inside its middle), so the rule must offer windows that cut through it.
  const c = canvas(256, 256);
  c.fill(32, 32, 224, 224, [60, 120, 200]);
  c.fill(120, 120, 136, 136, [250, 250, 250]);
  const grid = detailGrid(c.px, c.w, c.h, { bg: [220, 220, 220] });
  const k = 64 / grid.scale;
  const middle = { prefer: [128 / grid.scale, 128 / grid.scale], reach: 96 / grid.scale };
  const framed = candidateWindows(grid, k, { ...middle, maxShare: 1, minCut: 0 })[0];
  assert.ok(framed.cut < 0.2, 'without the rule the best window frames the mark');
  const ruled = candidateWindows(grid, k, middle);
  assert.ok(ruled.length > 0, 'no window left');
  for (const w of ruled) assert.ok(w.cut >= 0.4 && w.share <= 0.4, `window at ${w.x},${w.y} frames the mark`);
});

test('the close-up zoom grows along the levels within its limits', () => {
  const levels = 299;
  const z = Array.from({ length: levels }, (_, i) => zoomForLevel(i + 1, levels));
  for (let i = 1; i < levels; i++) assert.ok(z[i] >= z[i - 1], `level ${i + 1} is easier than level ${i}`);
  assert.ok(z[0] >= MIN_ZOOM && z[levels - 1] <= 4.5);
  assert.ok(z[EASY_LEVELS - 1] - z[0] < (z[levels - 1] - z[0]) / 2, 'the first levels are not gentler');
  for (const bad of [0, -5, 1000, NaN]) assert.ok(Number.isFinite(zoomForLevel(Number.isNaN(bad) ? 1 : bad, levels)));
});

test('measured detail: flat has none, stripes have edges and two colours', () => {
  const side = 40;
  const flat = new Float32Array(side * side * 3).fill(128);
  assert.deepEqual(measureDetail(flat, side), { edges: 0, colours: 1 });
  const stripes = new Float32Array(side * side * 3);
  for (let i = 0; i < side * side; i++) stripes.fill(Math.floor((i % side) / 5) % 2 ? 230 : 30, i * 3, i * 3 + 3);
  const m = measureDetail(stripes, side);
  assert.equal(m.colours, 2);
  assert.ok(m.edges > 0.2, `edges ${m.edges}`);
});

test('the floor shadow runs along the lowest outline, also of a diagonal object', () => {
  // A bar from the lower left up to the upper right, rendered at 200 x 200, placed at (100, 100)
  // in a 400 scene: in each column its lowest pixel is at y = 180 - 0.8 x.
  const S = 400;
  const q = 4;
  const bottom = (x) => Math.round(180 - 0.8 * x);
  const alpha = (x, y) => (y <= bottom(x) && y >= bottom(x) - 20 ? 255 : 0);
  const mask = floorShadow({ alpha, w: 200, h: 200, ox: 100, oy: 100, scene: S, q });
  const n = S / q;
  const topOf = (cx) => {
    for (let y = 0; y < n; y++) if (mask[y * n + cx] > 0) return y;
    return -1;
  };
  // Near the lowest end the shadow starts right at the outline; the far, lifted end casts none.
  for (const x of [0, 20, 40]) {
    const cx = Math.floor((x + 100) / q);
    const want = Math.floor((bottom(x) + 100) / q);
    assert.ok(Math.abs(topOf(cx) - want) <= 2, `column ${x}: shadow at ${topOf(cx)}, outline at ${want}`);
  }
  assert.equal(topOf(Math.floor((196 + 100) / q)), -1, 'the raised end casts a floor shadow');
  assert.ok(mask[Math.floor((bottom(0) + 104) / q) * n + 25] > mask[Math.floor((bottom(40) + 104) / q) * n + 35]);
});

test('a white object gets a backdrop it stands out from', () => {
  for (const key of ['cloud', 'milk', 'sheep', 'egg']) {
    const white = [246, 246, 250];
    const b = backdrop(key, { hue: 0, sat: 0, edge: white });
    assert.ok(deltaE(white, b.light) >= MIN_CONTRAST, `${key}: ${deltaE(white, b.light).toFixed(1)}`);
    assert.deepEqual(b, backdrop(key, { hue: 0, sat: 0, edge: white }));
  }
});

test('our artwork edits still fit the pinned emoji, and leave other words alone', () => {
  // An edit that no longer finds the shapes it changes must stop the build, not quietly fall back
  // to the unedited emoji (the hamster would read as a mouse again).
  const keys = JSON.parse(readFileSync(new URL('../../words/keys.json', import.meta.url), 'utf8'));
  for (const key of Object.keys(EDITS)) {
    const entry = keys.find((e) => e.key === key);
    assert.ok(entry, `${key} has an edit but is not a word`);
    const svg = iconSvg(entry.icon).svg;
    assert.notEqual(editedSvg(key, svg), svg, `${key}: the edit changed nothing`);
  }
  assert.throws(() => EDITS.hamster(iconSvg('mouse').svg), /hamster/);
  const apple = iconSvg('red-apple').svg;
  assert.equal(editedSvg('apple', apple), apple);
});
