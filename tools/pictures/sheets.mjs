#!/usr/bin/env node
// Contact sheets of the pictures, in play order and labelled with the key, for review by eye.
//
//   node sheets.mjs --keys ../words/keys.json --pictures ../../assets/content/arcade
//                   --out ../preview/closeups [--index 1] [--per 60] [--size 100]
import { execFileSync } from 'node:child_process';
import { existsSync, readFileSync, readdirSync, rmSync, mkdirSync } from 'node:fs';
import path from 'node:path';

const a = { index: '1', per: 60, size: 100, cols: 10 };
const argv = process.argv.slice(2);
for (let i = 0; i < argv.length; i += 2) a[argv[i].replace(/^--/, '')] = argv[i + 1];
if (!a.keys || !a.pictures || !a.out) {
  console.error('usage: sheets.mjs --keys FILE --pictures DIR --out PREFIX [--index 1] [--per 60] [--size 100]');
  process.exit(1);
}
const keys = JSON.parse(readFileSync(a.keys, 'utf8')).map((e) => e.key);
const missing = keys.filter((k) => !existsSync(path.join(a.pictures, `${k}${a.index}.jpg`)));
if (missing.length) {
  console.error(`no picture ${a.index} in ${a.pictures} for: ${missing.join(', ')} (render them first)`);
  process.exit(1);
}
const dir = path.dirname(a.out);
const base = path.basename(a.out);
mkdirSync(dir, { recursive: true });
for (const f of readdirSync(dir)) if (f.startsWith(base + '_') && f.endsWith('.png')) rmSync(path.join(dir, f));

const per = Number(a.per);
const size = Number(a.size);
for (let s = 0; s * per < keys.length; s++) {
  const chunk = keys.slice(s * per, (s + 1) * per);
  const args = ['-font', 'DejaVu-Sans', '-pointsize', String(Math.max(9, Math.round(size / 9))), '-background', '#202020', '-fill', '#f0f0f0'];
  chunk.forEach((k, i) => args.push('-label', `${s * per + i + 1} ${k}`, path.join(a.pictures, `${k}${a.index}.jpg`)));
  const file = `${a.out}_${String(s + 1).padStart(2, '0')}.png`;
  args.push('-tile', `${a.cols}x`, '-geometry', `${size}x${size}+3+3`, 'miff:-');
  const sheet = execFileSync('montage', args, { maxBuffer: 1 << 28 });
  // A 256-colour palette keeps the committed sheets small; full colour is for looking closely.
  const palette = a.full ? [] : ['+dither', '-colors', '256'];
  execFileSync('convert', ['miff:-', '-depth', '8', ...palette, '-strip', '-define', 'png:exclude-chunk=date,time', file], { input: sheet });
  console.log(file);
}
