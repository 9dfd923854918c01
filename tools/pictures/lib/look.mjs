// The studio look: backdrop colours picked per word, and the ImageMagick command that builds
// the studio scene and cuts the three pictures out of it.

// FNV-1a, so a word always gets the same colours whatever order it is rendered in.
export function hashKey(key) {
  let h = 0x811c9dc5;
  for (const ch of Buffer.from(key, 'utf8')) {
    h ^= ch;
    h = Math.imul(h, 0x01000193) >>> 0;
  }
  return h >>> 0;
}

export function hsl(h, s, l) {
  h = ((h % 360) + 360) % 360;
  const c = (1 - Math.abs(2 * l - 1)) * s;
  const x = c * (1 - Math.abs(((h / 60) % 2) - 1));
  const m = l - c / 2;
  const [r, g, b] =
    h < 60 ? [c, x, 0] : h < 120 ? [x, c, 0] : h < 180 ? [0, c, x] : h < 240 ? [0, x, c] : h < 300 ? [x, 0, c] : [c, 0, x];
  return [r, g, b].map((v) => Math.round((v + m) * 255));
}

export const hex = (rgb) => '#' + rgb.map((v) => v.toString(16).padStart(2, '0')).join('');

function hueDistance(a, b) {
  const d = Math.abs(a - b) % 360;
  return d > 180 ? 360 - d : d;
}

// sRGB (0..255) to CIE L*a*b* (D65), for colour distances as the eye sees them.
export function lab([r, g, b]) {
  const lin = (v) => {
    v /= 255;
    return v <= 0.04045 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4;
  };
  const [R, G, B] = [lin(r), lin(g), lin(b)];
  const f = (t) => (t > 216 / 24389 ? Math.cbrt(t) : (24389 / 27 * t + 16) / 116);
  const fx = f((0.4124 * R + 0.3576 * G + 0.1805 * B) / 0.95047);
  const fy = f(0.2126 * R + 0.7152 * G + 0.0722 * B);
  const fz = f((0.0193 * R + 0.1192 * G + 0.9505 * B) / 1.08883);
  return [116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)];
}

export function deltaE(a, b) {
  const p = lab(a);
  const q = lab(b);
  return Math.hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]);
}

// The least colour distance between an object's outline and the backdrop right behind it.
export const MIN_CONTRAST = 24;

// A soft studio colour for the word. When the object is strongly coloured and the drawn hue is
// close to its own, the backdrop turns away so the object does not melt into it; when the object's
// outline is still too close to the backdrop (a white cloud on a pale wall), the backdrop steps
// darker until the two stand apart.
export function backdrop(key, object = { hue: 0, sat: 0 }, o = {}) {
  const h0 = hashKey(key);
  let hue = o.hue ?? h0 % 360;
  if (o.hue === undefined && object.sat > 0.25 && hueDistance(hue, object.hue) < 70) hue = (hue + 150) % 360;
  const sat = o.sat ?? 0.22 + ((h0 >>> 9) % 100) / 100 * 0.2;
  let lightness = o.light ?? 0.84;
  let light = hsl(hue, sat, lightness);
  if (o.light === undefined && object.edge) {
    while (lightness > 0.45 && deltaE(object.edge, light) < MIN_CONTRAST + 4) {
      lightness -= 0.06;
      light = hsl(hue, sat * 1.15, lightness);
    }
  }
  const dark = hsl(hue + 12, sat * 1.1, lightness - 0.24);
  return { hue, light, dark, mean: light.map((v, i) => Math.round((v * 2 + dark[i]) / 3)), seed: h0 % 100000 };
}

const r = (v) => Math.round(v);
const at = (x, y) => `${x < 0 ? '-' : '+'}${Math.abs(r(x))}${y < 0 ? '-' : '+'}${Math.abs(r(y))}`;

// The floor shadow as a raw 8-bit grey mask at 1/`q` of the scene: it runs along the object's
// lowest outline, column by column, so it touches the object wherever that lies, also along a
// diagonal; parts that stand higher above the floor cast a fainter shadow. `alpha(x, y)` reads the
// rendered object's coverage (0..255) at render pixel (x, y); (`ox`, `oy`) is where the render sits
// in the scene.
export function floorShadow({ alpha, w, h, ox, oy, scene: S, q = 4 }) {
  const n = Math.round(S / q);
  const mask = Buffer.alloc(n * n);
  const bottoms = [];
  for (let x = 0; x < w; x += q) {
    let yb = -1;
    for (let y = h - 1; y >= 0; y--) {
      if (alpha(x, y) > 128) {
        yb = y;
        break;
      }
    }
    if (yb >= 0) bottoms.push([x + ox, yb + oy]);
  }
  if (!bottoms.length) return mask;
  const floor = Math.max(...bottoms.map((b) => b[1]));
  const top = Math.min(...bottoms.map((b) => b[1]));
  const reach = Math.max(S * 0.08, (floor - top) * 0.5);
  const above = Math.round((S * 0.008) / q);
  const below = Math.round((S * 0.02) / q);
  for (const [sx, sy] of bottoms) {
    const lift = (floor - sy) / reach;
    if (lift >= 1) continue;
    const v = Math.round(255 * (1 - lift) ** 1.5);
    const cx = Math.floor(sx / q);
    const cy = Math.floor(sy / q);
    if (cx < 0 || cx >= n) continue;
    for (let y = Math.max(0, cy - above); y <= Math.min(n - 1, cy + below); y++) {
      const i = y * n + cx;
      if (mask[i] < v) mask[i] = v;
    }
  }
  return mask;
}

// Builds the ImageMagick argument list. `obj` is the raw straight-alpha RGBA file of the rendered
// object (`w` x `h`), placed with its top left at (`ox`, `oy`) in the scene; `shadowFile` the raw
// floor shadow from floorShadow (none for objects in the sky); `crops` are the three squares from
// planCrops; `out` the three paths. The files carry no grain: the game draws it over the picture.
export function sceneCommand({ objFile, shadowFile, w, h, ox, oy, scene: S, colours, crops, out, size = 660, quality = 85, vignette = 0.14, sky = false }) {
  // Shadows are blurred at a quarter of the scene size: the result is soft anyway and four times
  // cheaper per side.
  const q = 4;
  const pad = 40;
  const sw = Math.ceil(w / q);
  const sh = Math.ceil(h / q);
  const n = r(S / q);
  const args = [
    '-limit', 'thread', '1',
    // Backdrop: light falls from above the object, the far corners fall off into the darker tone.
    '-size', `${S}x${S}`,
    '-define', `gradient:center=${r(S / 2)},${r(S * 0.36)}`,
    '-define', `gradient:radii=${r(S * 0.95)},${r(S * 0.95)}`,
    `radial-gradient:${hex(colours.light)}-${hex(colours.dark)}`,
  ];
  if (shadowFile) {
    // Contact shadow on the floor, along the object's lowest outline.
    args.push(
      '(', '-size', `${n}x${n}`, '-depth', '8', `gray:${shadowFile}`,
      '-blur', `0x${(S * 0.01) / q}`, '-filter', 'triangle', '-resize', `${S}x${S}!`,
      '-evaluate', 'multiply', '0.45',
      '-background', 'black', '-alpha', 'shape', ')',
      '-compose', 'over', '-composite',
    );
  }
  args.push(
    // Soft drop shadow of the object itself, a little below it; fainter and further off for
    // things that float.
    '(', '-size', `${w}x${h}`, '-depth', '8', `rgba:${objFile}`, '-alpha', 'extract',
    '-filter', 'box', '-resize', `${sw}x${sh}!`, '-bordercolor', 'black', '-border', `${pad}`,
    '-blur', `0x${(S * 0.012)}`, '-filter', 'triangle', '-resize', `${(sw + 2 * pad) * q}x${(sh + 2 * pad) * q}!`,
    '-evaluate', 'multiply', sky ? '0.16' : '0.28',
    '-background', 'black', '-alpha', 'shape', ')',
    '-geometry', at(ox - pad * q, oy - pad * q + S * (sky ? 0.03 : 0.012)), '-compose', 'over', '-composite',
    // The object.
    '(', '-size', `${w}x${h}`, '-depth', '8', `rgba:${objFile}`, ')',
    '-geometry', at(ox, oy), '-compose', 'over', '-composite',
    '-write', 'mpr:scene',
    // Lens fall-off, centred on each picture (the backdrop's gradient settings must not carry
    // over): quadratic, so the middle stays as bright as the scene and only the corners darken.
    '+define', 'gradient:center', '+define', 'gradient:radii',
    '(', '-size', `${size}x${size}`,
    '-define', `gradient:center=${r(size / 2)},${r(size / 2)}`,
    '-define', `gradient:radii=${r(size / Math.SQRT2)},${r(size / Math.SQRT2)}`,
    'radial-gradient:black-white', '-evaluate', 'pow', '2', '-evaluate', 'multiply', `${vignette}`, '-negate',
    '-write', 'mpr:vignette', '+delete', ')',
  );
  ['p1', 'p2', 'p3'].forEach((k, i) => {
    const c = crops[k];
    const side = r(c.size);
    const x0 = r(c.x - c.size / 2);
    const y0 = r(c.y - c.size / 2);
    args.push(
      '(', 'mpr:scene', '-crop', `${side}x${side}+${x0}+${y0}`, '+repage',
      '-filter', 'lanczos', '-resize', `${size}x${size}!`,
      'mpr:vignette', '-compose', 'multiply', '-composite',
      '-strip', '-colorspace', 'sRGB', '-type', 'TrueColor', '-sampling-factor', '4:2:0',
      '-interlace', 'none', '-quality', `${quality}`,
      '-write', out[i], ')', '+delete',
    );
  });
  args.push('null:');
  return args;
}
