#!/usr/bin/env node
// Contact sheets of every close-up in level order, labelled with the level, the key, the zoom and
// the detail score, so that the difficulty curve can be seen at a glance.
//
//   node sheets.mjs --keys ../words/keys.json --pictures ../../assets/content/arcade
//                   --facts facts.json --out ../preview/closeups [--per 100] [--size 96]
import { execFileSync } from 'node:child_process';
import { existsSync, readFileSync, readdirSync, rmSync, mkdirSync } from 'node:fs';
import path from 'node:path';

const a = { per: 100, size: 96, cols: 10 };
const argv = process.argv.slice(2);
for (let i = 0; i < argv.length; i += 2) a[argv[i].replace(/^--/, '')] = argv[i + 1];
if (!a.keys || !a.pictures || !a.out || !a.facts) {
  console.error('usage: sheets.mjs --keys FILE --pictures DIR --facts FILE --out PREFIX [--per 100] [--size 96]');
  process.exit(1);
}
const keys = JSON.parse(readFileSync(a.keys, 'utf8')).map((e) => e.key);
const facts = new Map(JSON.parse(readFileSync(a.facts, 'utf8')).pictures.map((p) => [p.key, p]));
const missing = keys.filter((k) => !existsSync(path.join(a.pictures, `${k}1.jpg`)) || !facts.has(k));
if (missing.length) {
  console.error(`no close-up or facts for: ${missing.join(', ')} (render them first)`);
  process.exit(1);
}
const dir = path.dirname(a.out);
const base = path.basename(a.out);
mkdirSync(dir, { recursive: true });
for (const f of readdirSync(dir)) if (f.startsWith(base + '_') && /\.(png|jpg)$/.test(f)) rmSync(path.join(dir, f));

const per = Number(a.per);
const size = Number(a.size);
for (let s = 0; s * per < keys.length; s++) {
  const chunk = keys.slice(s * per, (s + 1) * per);
  const args = ['-font', 'DejaVu-Sans', '-pointsize', '10', '-background', '#202020', '-fill', '#f0f0f0'];
  chunk.forEach((k, i) => {
    const c = facts.get(k).closeup;
    args.push('-label', `${s * per + i + 1} ${k}\nx${c.zoom} d${c.score}`, path.join(a.pictures, `${k}1.jpg`));
  });
  const file = `${a.out}_${String(s + 1).padStart(2, '0')}.jpg`;
  args.push('-tile', `${a.cols}x`, '-geometry', `${size}x${size}+3+3`, 'miff:-');
  const sheet = execFileSync('montage', args, { maxBuffer: 1 << 28 });
  execFileSync('convert', ['miff:-', '-strip', '-sampling-factor', '4:2:0', '-interlace', 'none', '-quality', '80', file], { input: sheet });
  console.log(file);
}
