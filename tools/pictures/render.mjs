#!/usr/bin/env node
// Renders the three photographs of every word, and the fallback pictures.
//
//   node render.mjs --keys ../words/keys.json --out ../../assets/content/arcade
//                   [--fallback ../../assets/content/en] [--only key,key] [--jobs N]
//
// keys.json is an ordered array of {"key": "apple", "icon": "red-apple"}; overrides.json beside this
// script may move the close-up ({"x", "y"} as shares of the whole picture), change the zooms
// ("zoom", "zoom2"), the object's size ("fit") or the backdrop ("hue", "sat") of a key.
import { execFile } from 'node:child_process';
import { mkdirSync, readFileSync, rmSync, writeFileSync, existsSync, readdirSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';
import { createRequire } from 'node:module';

import { iconSvg, loadIconSet, missingIcons } from './lib/icons.mjs';
import { alphaBBox, bestWindow, detailGrid, dominantHue } from './lib/detail.mjs';
import { DEFAULTS, planCrops } from './lib/layout.mjs';
import { backdrop, sceneCommand } from './lib/look.mjs';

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

// Renders one word's three pictures; returns what was chosen so a reviewer can see why.
async function renderWord({ key, icon, out, tmp, override = {}, greyBackdrop = false }) {
  const o = { ...DEFAULTS, ...override };
  const S = o.scene;
  const { svg, width: vbW } = iconSvg(icon);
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

  const tone = dominantHue(big.px, big.w, big.h);
  const colours = greyBackdrop
    ? { ...backdrop(key, tone, { hue: 210, sat: 0.04 }) }
    : backdrop(key, tone, override);

  const grid = detailGrid(big.px, big.w, big.h, { bg: colours.mean });
  const win = S / o.zoom / grid.scale;
  // Lean a little towards the top, where animals and plants keep their faces and flowers.
  const prefer = [(bb.x0 + bb.x1) / 2 / grid.scale, (bb.y0 * 0.65 + bb.y1 * 0.35) / grid.scale];
  const reach = Math.max(bb.x1 - bb.x0, bb.y1 - bb.y0) / 2 / grid.scale;
  const best = bestWindow(grid, win, { prefer, reach });
  const detail = best
    ? { x: best.x * grid.scale + ox, y: best.y * grid.scale + oy }
    : { x: (box.x0 + box.x1) / 2, y: (box.y0 + box.y1) / 2 };
  const crops = planCrops(box, detail, o);

  const objFile = path.join(tmp, `${key}.rgba`);
  writeFileSync(objFile, straighten(big.px));
  try {
    const args = sceneCommand({ objFile, w: big.w, h: big.h, ox, oy, box, scene: S, colours, crops, out });
    await run('convert', args, { maxBuffer: 1 << 24 });
  } finally {
    rmSync(objFile, { force: true });
  }
  const f = (v) => Math.round((v / S) * 1000) / 1000;
  return {
    key,
    icon,
    closeup: { x: f(crops.p1.x), y: f(crops.p1.y), zoom: o.zoom, cover: best ? Math.round(best.cover * 100) / 100 : 0 },
    wider: { x: f(crops.p2.x), y: f(crops.p2.y), zoom: o.zoom2 },
    hue: Math.round(colours.hue),
    overridden: Object.keys(override).length > 0,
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
  const report = await pool(todo, args.jobs, async (e, i) => {
    const out = [1, 2, 3].map((n) => path.join(args.out, `${e.key}${n}.jpg`));
    const r = await renderWord({ ...e, out, tmp, override: overrides[e.key] ?? {} });
    done++;
    if (done % 50 === 0 || done === todo.length) console.log(`${done}/${todo.length}`);
    return r;
  });
  if (args.fallback) {
    mkdirSync(args.fallback, { recursive: true });
    const out = [1, 2, 3].map((n) => path.join(args.fallback, `airfield_${n}.jpg`));
    report.push(await renderWord({ key: 'airfield', icon: 'airplane-departure', out, tmp, override: overrides.airfield ?? {}, greyBackdrop: true }));
  }
  const reportFile = args.report ?? path.join(here, 'build', 'report.json');
  writeFileSync(reportFile, JSON.stringify(report, null, 1) + '\n');
  console.log(`rendered ${report.length} words in ${((Date.now() - t0) / 1000).toFixed(1)} s; choices in ${reportFile}`);
}

if (process.argv[1] && fileURLToPath(import.meta.url) === path.resolve(process.argv[1])) {
  main().catch((err) => {
    console.error(err.stack || String(err));
    process.exit(1);
  });
}
