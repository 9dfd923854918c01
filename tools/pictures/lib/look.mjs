// The photographic look: backdrop colours picked per word, and the ImageMagick command that builds
// the studio scene and cuts the three photographs out of it.

// FNV-1a, so a word always gets the same colours and grain whatever order it is rendered in.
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

// A soft studio colour for the word. When the object is strongly coloured and the drawn hue is
// close to its own, the backdrop turns away so the object does not melt into it.
export function backdrop(key, object = { hue: 0, sat: 0 }, o = {}) {
  const h0 = hashKey(key);
  let hue = o.hue ?? h0 % 360;
  if (o.hue === undefined && object.sat > 0.25 && hueDistance(hue, object.hue) < 70) hue = (hue + 150) % 360;
  const sat = o.sat ?? 0.22 + ((h0 >>> 9) % 100) / 100 * 0.2;
  const light = hsl(hue, sat, 0.84);
  const dark = hsl(hue + 12, sat * 1.1, 0.6);
  return { hue, light, dark, mean: light.map((v, i) => Math.round((v * 2 + dark[i]) / 3)), seed: h0 % 100000 };
}

const r = (v) => Math.round(v);
const at = (x, y) => `${x < 0 ? '-' : '+'}${Math.abs(r(x))}${y < 0 ? '-' : '+'}${Math.abs(r(y))}`;

// Builds the ImageMagick argument list. `obj` is the raw straight-alpha RGBA file of the rendered
// object (`w` x `h`), placed with its top left at (`ox`, `oy`) in the scene; `box` is the object's
// tight box in scene pixels; `crops` are the three squares from planCrops; `out` the three paths.
export function sceneCommand({ objFile, w, h, ox, oy, box, scene: S, colours, crops, out, size = 440, quality = 85, grain = 0.75, vignette = 0.3 }) {
  const bw = box.x1 - box.x0;
  const cx = (box.x0 + box.x1) / 2;
  // Shadows are blurred at a quarter of the scene size: the result is soft anyway and four times
  // cheaper per side.
  const q = 4;
  const pad = 40;
  const sw = Math.ceil(w / q);
  const sh = Math.ceil(h / q);
  const args = [
    '-limit', 'thread', '1',
    // Backdrop: light falls from above the object, the far corners fall off into the darker tone.
    '-size', `${S}x${S}`,
    '-define', `gradient:center=${r(S / 2)},${r(S * 0.36)}`,
    '-define', `gradient:radii=${r(S * 0.95)},${r(S * 0.95)}`,
    `radial-gradient:${hex(colours.light)}-${hex(colours.dark)}`,
    // Contact shadow on the floor under the object.
    '(', '-size', `${r(S / q)}x${r(S / q)}`, 'xc:black',
    '-fill', 'white', '-draw',
    `ellipse ${r(cx / q)},${r((box.y1 - S * 0.012) / q)} ${r((bw * 0.4) / q)},${r((S * 0.035) / q)} 0,360`,
    '-blur', `0x${(S * 0.018) / q}`, '-resize', `${S}x${S}!`,
    '-evaluate', 'multiply', '0.5',
    '-background', 'black', '-alpha', 'shape', ')',
    '-compose', 'over', '-composite',
    // Soft drop shadow of the object itself, a little below it.
    '(', '-size', `${w}x${h}`, '-depth', '8', `rgba:${objFile}`, '-alpha', 'extract',
    '-filter', 'box', '-resize', `${sw}x${sh}!`, '-bordercolor', 'black', '-border', `${pad}`,
    '-blur', `0x${(S * 0.012)}`, '-filter', 'triangle', '-resize', `${(sw + 2 * pad) * q}x${(sh + 2 * pad) * q}!`,
    '-evaluate', 'multiply', '0.32',
    '-background', 'black', '-alpha', 'shape', ')',
    '-geometry', at(ox - pad * q, oy - pad * q + S * 0.018), '-compose', 'over', '-composite',
    // The object.
    '(', '-size', `${w}x${h}`, '-depth', '8', `rgba:${objFile}`, ')',
    '-geometry', at(ox, oy), '-compose', 'over', '-composite',
    '-write', 'mpr:scene',
    // Lens fall-off: quadratic, so the middle stays bright and only the corners darken.
    '(', '-size', `${size}x${size}`, '-define', `gradient:radii=${r(size / Math.SQRT2)},${r(size / Math.SQRT2)}`,
    'radial-gradient:black-white', '-evaluate', 'pow', '2', '-evaluate', 'multiply', `${vignette}`, '-negate',
    '-write', 'mpr:vignette', '+delete', ')',
  ];
  // Vignette and grain are the camera's, so each photograph gets its own.
  const lens = (i) => [
    'mpr:vignette', '-compose', 'multiply', '-composite',
    '(', '-size', `${size}x${size}`, 'xc:gray50', '-seed', `${colours.seed * 3 + i}`,
    '-attenuate', `${grain}`, '+noise', 'Gaussian', '-colorspace', 'gray', '-blur', '0x0.45', ')',
    '-compose', 'softlight', '-composite',
  ];
  ['p1', 'p2', 'p3'].forEach((k, i) => {
    const c = crops[k];
    const side = r(c.size);
    const x0 = r(c.x - c.size / 2);
    const y0 = r(c.y - c.size / 2);
    args.push(
      '(', 'mpr:scene', '-crop', `${side}x${side}+${x0}+${y0}`, '+repage',
      '-filter', 'lanczos', '-resize', `${size}x${size}!`,
      ...lens(i + 1),
      '-strip', '-colorspace', 'sRGB', '-type', 'TrueColor', '-sampling-factor', '4:2:0',
      '-interlace', 'none', '-quality', `${quality}`,
      '-write', out[i], ')', '+delete',
    );
  });
  args.push('null:');
  return args;
}
