// Loads the colour emoji artwork and turns one icon into a standalone SVG document.
import { createRequire } from 'node:module';

const require = createRequire(import.meta.url);

let cached = null;

export function loadIconSet() {
  if (!cached) cached = require('@iconify-json/fluent-emoji/icons.json');
  return cached;
}

// Resolves aliases too, so a key may name an icon by any of its published names.
function lookup(set, name) {
  let seen = 0;
  let extra = {};
  while (set.aliases && set.aliases[name] && !set.icons[name] && seen++ < 8) {
    extra = { ...set.aliases[name], ...extra };
    name = set.aliases[name].parent;
  }
  const icon = set.icons[name];
  return icon ? { ...icon, ...extra } : null;
}

// The flat and high-contrast variants are line art; only the full colour icons look like objects.
export function isColourIcon(name) {
  return !name.endsWith('-flat') && !name.endsWith('-high-contrast');
}

export function missingIcons(names, set = loadIconSet()) {
  return names.filter((n) => !isColourIcon(n) || !lookup(set, n));
}

export function iconSvg(name, set = loadIconSet()) {
  const icon = lookup(set, name);
  if (!icon) throw new Error(`unknown icon ${name}`);
  const w = icon.width ?? set.width ?? 16;
  const h = icon.height ?? set.height ?? 16;
  const l = icon.left ?? 0;
  const t = icon.top ?? 0;
  return {
    width: w,
    height: h,
    svg: `<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" viewBox="${l} ${t} ${w} ${h}" width="${w}" height="${h}">${icon.body}</svg>`,
  };
}
