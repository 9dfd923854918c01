#!/usr/bin/env node
// Renders the three pictures of every word, and the fallback pictures.
//
//   node render.mjs --keys ../words/keys.json --out ../../assets/content/arcade
//                   [--fallback ../../assets/content/en] [--only key,key] [--jobs N]
//
// keys.json is an ordered array of {"key": "apple", "icon": "red-apple"}; overrides.json beside this
// script holds what a person decided for a key (its "_about" lists the fields): the close-up placed
// by hand, the zooms, the object's size and stretch, the backdrop, an object that floats.
import { execFile } from 'node:child_process';
import { mkdirSync, readFileSync, rmSync, writeFileSync, existsSync, readdirSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';
import { createRequire } from 'node:module';

import { iconSvg, loadIconSet, missingIcons } from './lib/icons.mjs';
import { editedSvg } from './lib/edits.mjs';
import { alphaBBox, candidateWindows, detailGrid, detailScore, dominantHue, measureDetail, sampleWindow } from './lib/detail.mjs';
import { DEFAULTS, MIN_ZOOM, clampCrop, planCrops, zoomForLevel } from './lib/layout.mjs';
import { backdrop, deltaE, floorShadow, sceneCommand } from './lib/look.mjs';
import { writePng } from './lib/png.mjs';

const require = createRequire(import.meta.url);
const { renderAsync } = require('@resvg/resvg-js');
const run = promisify(execFile);
const here = path.dirname(fileURLToPath(import.meta.url));

function parseArgs(argv) {
  const a = { jobs: Math.max(1, os.cpus().length - 1) };
  for (let i = 0; i < argv.length; i++) {
    const k = argv[i];
    const v = () => argv[++i];
    if (k === '--keys') a.keys = v();
    else if (k === '--out') a.out = v();
    else if (k === '--fallback') a.fallback = v();
    else if (k === '--only') a.only = v().split(',');
    else if (k === '--jobs') a.jobs = Number(v());
    else if (k === '--report') a.report = v();
    else throw new Error(`unknown argument ${k}`);
  }
  return a;
}

const KEY_RE = /^[a-z]{1,12}[a-z0-9]$/;

export function checkKeys(list, set) {
  const problems = [];
  if (!Array.isArray(list)) return ['the key list is not a JSON array'];
  const seen = new Set();
  list.forEach((e, i) => {
    if (!e || typeof e.key !== 'string' || typeof e.icon !== 'string') {
      problems.push(`entry ${i + 1} needs a "key" and an "icon" string`);
      return;
    }
    if (!KEY_RE.test(e.key)) problems.push(`entry ${i + 1}: "${e.key}" is not 2-13 lowercase letters with an optional final digit`);
    if (seen.has(e.key)) problems.push(`entry ${i + 1}: key "${e.key}" appears twice`);
    seen.add(e.key);
  });
  const missing = missingIcons(
    list.filter((e) => e && typeof e.icon === 'string').map((e) => e.icon),
    set,
  );
  if (missing.length) problems.push(`unknown colour icons (${missing.length}): ${[...new Set(missing)].join(', ')}`);
  return problems;
}

function straighten(px) {
  const out = Buffer.allocUnsafe(px.length);
  for (let i = 0; i < px.length; i += 4) {
    const a = px[i + 3];
    if (a === 0) {
      out[i] = out[i + 1] = out[i + 2] = out[i + 3] = 0;
      continue;
    }
    const k = 255 / a;
    out[i] = Math.min(255, Math.round(px[i] * k));
    out[i + 1] = Math.min(255, Math.round(px[i + 1] * k));
    out[i + 2] = Math.min(255, Math.round(px[i + 2] * k));
    out[i + 3] = a;
  }
  return out;
}

async function renderAt(svg, width) {
  const img = await renderAsync(svg, { fitTo: { mode: 'width', value: Math.round(width) }, background: 'rgba(0,0,0,0)' });
  return { w: img.width, h: img.height, px: img.pixels };
}

// The object's coverage on the coarse grid the pictures' check reads (MASK x MASK cells over the
// whole picture): 0 backdrop, 1 outline, 2 object; with the artwork's own brightness there and the
// colour of its outline, upper half only (the shadows fall below).
export const MASK = 66;

export function objectMask(px, w, h, ox, oy, S) {
  const cell = S / MASK;
  const cov = new Float32Array(MASK * MASK);
  const rgb = new Float32Array(MASK * MASK * 3);
  const cnt = new Float32Array(MASK * MASK);
  const st = Math.max(1, Math.floor(cell / 8));
  for (let y = 0; y < h; y += st) {
    const my = Math.floor((y + oy) / cell);
    if (my < 0 || my >= MASK) continue;
    for (let x = 0; x < w; x += st) {
      const mx = Math.floor((x + ox) / cell);
      if (mx < 0 || mx >= MASK) continue;
      const i = (y * w + x) * 4;
      const m = my * MASK + mx;
      cov[m] += px[i + 3] / 255;
      rgb[m * 3] += px[i];
      rgb[m * 3 + 1] += px[i + 1];
      rgb[m * 3 + 2] += px[i + 2];
    }
  }
  const per = Math.ceil(cell / st) ** 2;
  const mask = new Uint8Array(MASK * MASK);
  for (let m = 0; m < MASK * MASK; m++) {
    const c = cov[m] / per;
    mask[m] = c < 0.02 ? 0 : c > 0.995 ? 2 : 1;
    cnt[m] = c * per;
  }
  const cells = [];
  const ring = [0, 0, 0, 0];
  let rows = 0;
  let rowSum = 0;
  for (let m = 0; m < MASK * MASK; m++) if (mask[m] === 2) (rowSum += Math.floor(m / MASK)), rows++;
  const middle = rows ? rowSum / rows : MASK / 2;
  for (let m = 0; m < MASK * MASK; m++) {
    if (mask[m] !== 2) continue;
    const c = [0, 1, 2].map((k) => rgb[m * 3 + k] / cnt[m]);
    cells.push(0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2]);
    const x = m % MASK;
    const y = Math.floor(m / MASK);
    const edge = [[1, 0], [-1, 0], [0, 1], [0, -1]].some(([dx, dy]) => mask[(y + dy) * MASK + x + dx] !== 2);
    if (edge && y <= middle) {
      for (let k = 0; k < 3; k++) ring[k] += c[k];
      ring[3]++;
    }
  }
  cells.sort((p, q) => p - q);
  const mean = cells.reduce((p, v) => p + v, 0) / Math.max(1, cells.length);
  const p95 = cells.length ? cells[Math.min(cells.length - 1, Math.floor(cells.length * 0.95))] : 0;
  const edge = ring[3] ? ring.slice(0, 3).map((v) => Math.round(v / ring[3])) : null;
  return { mask, luma: mean, p95, edge };
}

// Picks the close-up: from the level's zoom, the most detailed window that measures up (enough
// crisp edges and distinct colours, see measureDetail) without showing the object's most telling
// part whole; when no window at this zoom does, the zoom steps back towards MIN_ZOOM.
function chooseCloseup({ big, colours, o, level, levels, box, ox, oy }) {
  const S = o.scene;
  const grid = detailGrid(big.px, big.w, big.h, { bg: colours.mean });
  const img = grid.image;
  const prefer = [(box.x0 - ox + box.x1 - ox) / 2 / grid.scale, ((box.y0 - oy) * 0.65 + (box.y1 - oy) * 0.35) / grid.scale];
  const reach = Math.max(box.x1 - box.x0, box.y1 - box.y0) / 2 / grid.scale;
  const levelZoom = o.zoom ?? zoomForLevel(level, levels);
  // The close-up of `zoom` around (x, y) in scene pixels, kept inside the scene, with its detail.
  const closeupAt = (x, y, zoom, share, by) => {
    const p = clampCrop(x, y, S / zoom, 0, S);
    const m = measureDetail(sampleWindow(img.rgb, img.w, img.h, (p.x - ox) / img.step, (p.y - oy) / img.step, S / zoom / img.step));
    return { x: p.x, y: p.y, zoom, ...m, share, by };
  };
  if (o.x !== undefined && o.y !== undefined) return closeupAt(o.x * S, o.y * S, levelZoom, null, 'hand');
  let fallback = null;
  for (let zoom = levelZoom; ; zoom = Math.max(MIN_ZOOM, zoom * 0.9)) {
    const win = S / zoom / grid.scale;
    // Windows well inside the object first; then ones that take in some of its outline, which is
    // all a flat object (an egg, a cloud) has to show; there the outline is most of the detail.
    const inside = candidateWindows(grid, win, { prefer, reach, maxShare: o.maxShare ?? MAX_SHARE });
    const outline = candidateWindows(grid, win, { prefer, reach, maxShare: o.maxShare ?? MAX_SHARE * 1.5, minCover: 0.5, coverShare: 0.55, count: 16 });
    for (const c of [...inside, ...outline]) {
      const got = closeupAt(c.x * grid.scale + ox, c.y * grid.scale + oy, zoom, c.share, 'rule');
      if (detailScore(got) >= TARGET) return got;
      if (!fallback || detailScore(got) > detailScore(fallback)) fallback = got;
    }
    if (zoom <= MIN_ZOOM || o.zoom !== undefined) break;
  }
  return fallback ?? closeupAt((box.x0 + box.x1) / 2, (box.y0 + box.y1) / 2, levelZoom, null, 'middle');
}

// What the rule aims for in a close-up's detail score; the pictures' check holds the finished
// files to a little less, as the file's backdrop and compression shift the figures slightly.
export const TARGET = 4.0;
export const MAX_SHARE = 0.4;

// An icon drawn longer along one direction: `stretch` = [factor, angle in degrees from the x axis].
function stretched(svg, stretch) {
  if (!stretch) return svg;
  const [f, deg] = stretch;
  const m = svg.match(/viewBox="([-\d.]+) ([-\d.]+) ([-\d.]+) ([-\d.]+)"/);
  const [l, t, w, h] = m.slice(1).map(Number);
  const cx = l + w / 2;
  const cy = t + h / 2;
  const side = Math.max(w, h) * Math.max(1, f);
  const nl = cx - side / 2;
  const nt = cy - side / 2;
  const open = svg.indexOf('>') + 1;
  const close = svg.lastIndexOf('</svg>');
  const head = svg
    .slice(0, open)
    .replace(m[0], `viewBox="${nl} ${nt} ${side} ${side}"`)
    .replace(/width="[^"]*"/, `width="${side}"`)
    .replace(/height="[^"]*"/, `height="${side}"`);
  const tf = `translate(${cx} ${cy}) rotate(${deg}) scale(${f} 1) rotate(${-deg}) translate(${-cx} ${-cy})`;
  return `${head}<g transform="${tf}">${svg.slice(open, close)}</g></svg>`;
}

// Renders one word's three pictures; returns what was chosen and measured, for the pictures' check
// and for a reviewer.
async function renderWord({ key, icon, out, tmp, level, levels, override = {}, greyBackdrop = false }) {
  const o = { ...DEFAULTS, ...override };
  const S = o.scene;
  const svg = stretched(editedSvg(key, iconSvg(icon).svg), o.stretch);
  // First a small render to learn how much of the icon's square the artwork fills.
  const probe = await renderAt(svg, 256);
  const pb = alphaBBox(probe.px, probe.w, probe.h);
  if (!pb) throw new Error(`${key}: icon ${icon} renders empty`);
  const scale = (o.fit * S) / Math.max(pb.x1 - pb.x0, pb.y1 - pb.y0);
  const big = await renderAt(svg, probe.w * scale);
  const bb = alphaBBox(big.px, big.w, big.h);
  // Place the object's box, not the icon's square, in the scene.
  const ox = Math.round(S / 2 - (bb.x0 + bb.x1) / 2 + (o.dx ?? 0) * S);
  const oy = Math.round(S * o.centreY - (bb.y0 + bb.y1) / 2 + (o.dy ?? 0) * S);
  const box = { x0: bb.x0 + ox, y0: bb.y0 + oy, x1: bb.x1 + ox, y1: bb.y1 + oy };

  const facts = objectMask(big.px, big.w, big.h, ox, oy, S);
  const tone = { ...dominantHue(big.px, big.w, big.h), edge: facts.edge };
  const colours = greyBackdrop ? backdrop(key, tone, { hue: 210, sat: 0.04 }) : backdrop(key, tone, override);

  const close = chooseCloseup({ big, colours, o, level, levels, box, ox, oy });
  const crops = planCrops(box, { x: close.x, y: close.y }, { ...o, x: undefined, y: undefined, zoom: close.zoom });

  const objFile = path.join(tmp, `${key}.rgba`);
  writeFileSync(objFile, straighten(big.px));
  // Things in the sky cast no floor shadow.
  const shadowFile = o.sky ? null : path.join(tmp, `${key}.shadow`);
  if (shadowFile) {
    const alpha = (x, y) => big.px[(y * big.w + x) * 4 + 3];
    writeFileSync(shadowFile, floorShadow({ alpha, w: big.w, h: big.h, ox, oy, scene: S }));
  }
  try {
    const args = sceneCommand({ objFile, shadowFile, w: big.w, h: big.h, ox, oy, scene: S, colours, crops, out, size: o.size, sky: !!o.sky });
    await run('convert', args, { maxBuffer: 1 << 24 });
  } finally {
    rmSync(objFile, { force: true });
    if (shadowFile) rmSync(shadowFile, { force: true });
  }
  const f = (v, d = 1000) => Math.round(v * d) / d;
  return {
    key,
    icon,
    level,
    closeup: {
      x: f(close.x / S),
      y: f(close.y / S),
      zoom: f(close.zoom, 100),
      edges: f(close.edges),
      colours: close.colours,
      score: f(detailScore(close), 100),
      share: close.share === null ? null : f(close.share, 100),
      by: close.by,
    },
    wider: { x: f(crops.p2.x / S), y: f(crops.p2.y / S), zoom: o.zoom2 },
    object: { luma: f(facts.luma, 10), p95: f(facts.p95, 10), contrast: facts.edge ? f(deltaE(facts.edge, colours.light), 10) : null },
    hue: Math.round(colours.hue),
    sky: !!o.sky,
    overridden: Object.keys(override).length > 0,
    mask: facts.mask,
  };
}

async function pool(items, n, fn) {
  const results = new Array(items.length);
  let next = 0;
  const workers = Array.from({ length: Math.min(n, items.length) }, async () => {
    while (next < items.length) {
      const i = next++;
      results[i] = await fn(items[i], i);
    }
  });
  await Promise.all(workers);
  return results;
}

async function main() {
  const args = parseArgs(process.argv.slice(2));
  if (!args.keys || !args.out) throw new Error('usage: render.mjs --keys FILE --out DIR [--fallback DIR] [--only a,b] [--jobs N]');
  process.env.UV_THREADPOOL_SIZE ??= String(args.jobs);
  const set = loadIconSet();
  const list = JSON.parse(readFileSync(args.keys, 'utf8'));
  const problems = checkKeys(list, set);
  if (problems.length) {
    console.error(`${args.keys} cannot be rendered:\n  ${problems.join('\n  ')}`);
    process.exit(2);
  }
  const overridesFile = path.join(here, 'overrides.json');
  const overrides = existsSync(overridesFile) ? JSON.parse(readFileSync(overridesFile, 'utf8')) : {};
  const known = new Set(list.map((e) => e.key));
  const stale = Object.keys(overrides).filter((k) => !k.startsWith('_') && !known.has(k));
  if (stale.length && !args.only) console.warn(`overrides for keys not in the list (ignored): ${stale.join(', ')}`);

  mkdirSync(args.out, { recursive: true });
  const tmp = path.join(here, 'build', 'tmp');
  mkdirSync(tmp, { recursive: true });
  let todo = list;
  if (args.only) todo = list.filter((e) => args.only.includes(e.key));
  else {
    // A full run owns the folder: pictures of words that left the list go too.
    for (const f of readdirSync(args.out)) if (f.endsWith('.jpg')) rmSync(path.join(args.out, f));
  }
  const t0 = Date.now();
  let done = 0;
  const levels = list.length;
  const levelOf = new Map(list.map((e, i) => [e.key, i + 1]));
  const report = await pool(todo, args.jobs, async (e) => {
    const out = [1, 2, 3].map((n) => path.join(args.out, `${e.key}${n}.jpg`));
    const r = await renderWord({ ...e, out, tmp, level: levelOf.get(e.key), levels, override: overrides[e.key] ?? {} });
    done++;
    if (done % 50 === 0 || done === todo.length) console.log(`${done}/${todo.length}`);
    return r;
  });
  if (args.fallback) {
    mkdirSync(args.fallback, { recursive: true });
    const out = [1, 2, 3].map((n) => path.join(args.fallback, `airfield_${n}.jpg`));
    report.push(await renderWord({ key: 'airfield', icon: 'airplane-departure', out, tmp, level: 1, levels, override: overrides.airfield ?? {}, greyBackdrop: true }));
  }
  const masks = report.map((r) => r.mask);
  for (const r of report) delete r.mask;
  const reportFile = args.report ?? path.join(here, 'build', 'report.json');
  writeFileSync(reportFile, JSON.stringify(report, null, 1) + '\n');
  if (!args.only) {
    // What the pictures' check holds the files to: the choices and the artwork's own figures, and
    // the objects' masks, one MASK x MASK tile per word in the order of the facts.
    const facts = { mask: MASK, columns: 20, target: TARGET, maxShare: MAX_SHARE, pictures: report.map(({ key, level, closeup, object, sky }) => ({ key, level, closeup, object, sky })) };
    writeFileSync(path.join(here, 'facts.json'), JSON.stringify(facts, null, 1) + '\n');
    const cols = facts.columns;
    const rows = Math.ceil(masks.length / cols);
    const sheet = new Uint8Array(cols * MASK * rows * MASK);
    masks.forEach((m, i) => {
      const tx = (i % cols) * MASK;
      const ty = Math.floor(i / cols) * MASK;
      for (let y = 0; y < MASK; y++) for (let x = 0; x < MASK; x++) sheet[(ty + y) * cols * MASK + tx + x] = m[y * MASK + x] * 127;
    });
    writeFileSync(path.join(here, 'masks.png'), writePng(sheet, cols * MASK, rows * MASK));
  }
  console.log(`rendered ${report.length} words in ${((Date.now() - t0) / 1000).toFixed(1)} s; choices in ${reportFile}`);
}

if (process.argv[1] && fileURLToPath(import.meta.url) === path.resolve(process.argv[1])) {
  main().catch((err) => {
    console.error(err.stack || String(err));
    process.exit(1);
  });
}
