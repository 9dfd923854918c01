#!/usr/bin/env node
// Review sheets for tuning overrides.json: every whole picture (3) with the close-up (red) and the
// wider view (yellow) drawn on it and a grid every tenth of the picture, beside the close-up itself.
//
//   node review.mjs [--report build/report.json] [--pictures ../../assets/content/arcade] [--out build/review/r]
import { execFileSync } from 'node:child_process';
import { mkdirSync, readFileSync } from 'node:fs';
import path from 'node:path';

const a = { report: 'build/report.json', pictures: '../../assets/content/arcade', out: 'build/review/r', per: 24 };
const argv = process.argv.slice(2);
for (let i = 0; i < argv.length; i += 2) a[argv[i].replace(/^--/, '')] = argv[i + 1];
const report = JSON.parse(readFileSync(a.report, 'utf8')).filter((r) => r.key !== 'airfield');
mkdirSync(path.dirname(a.out), { recursive: true });

const S = 220;
function tile(r) {
  const box = (c, colour) => {
    const h = (S / c.zoom) / 2;
    return ['-stroke', colour, '-draw', `rectangle ${c.x * S - h},${c.y * S - h} ${c.x * S + h},${c.y * S + h}`];
  };
  const grid = [];
  for (let i = 1; i < 10; i++) {
    const v = (i * S) / 10;
    grid.push('-draw', `line ${v},0 ${v},${S}`, '-draw', `line 0,${v} ${S},${v}`);
  }
  return [
    '(', path.join(a.pictures, `${r.key}3.jpg`), '-resize', `${S}x${S}`, '-fill', 'none',
    '-stroke', '#ffffff40', ...grid, '-strokewidth', '2', ...box(r.wider, 'yellow'), ...box(r.closeup, 'red'),
    path.join(a.pictures, `${r.key}1.jpg`), '-resize', `${S}x${S}`, '+append',
    '-gravity', 'north', '-background', '#202020', '-fill', r.overridden ? '#ffd060' : 'white', '-stroke', 'none',
    '-font', 'DejaVu-Sans', '-pointsize', '14', '-splice', '0x18',
    '-annotate', '+0+1', `${r.key}  (${r.closeup.x}, ${r.closeup.y}) x${r.closeup.zoom}`, ')',
  ];
}
for (let s = 0; s * a.per < report.length; s++) {
  const chunk = report.slice(s * a.per, (s + 1) * a.per);
  const rows = [];
  for (let i = 0; i < chunk.length; i += 4) {
    rows.push('(', ...chunk.slice(i, i + 4).flatMap(tile), '-bordercolor', '#202020', '-border', '3', '+append', ')');
  }
  const file = `${a.out}_${String(s + 1).padStart(2, '0')}.png`;
  execFileSync('convert', [...rows, '-append', file]);
  console.log(file);
}
