// Finds where a close-up should look: the part of the object with the most visible detail.
//
// Works on premultiplied RGBA (what the renderer hands out). Edges inside the object count fully;
// the object's own outline against the backdrop counts a little, so a thin object (a bicycle, a
// pair of glasses) still gets a close-up of its strokes, while a solid one gets a close-up of its
// markings rather than of its silhouette.

export function alphaBBox(px, w, h, thr = 8) {
  let x0 = w;
  let y0 = h;
  let x1 = -1;
  let y1 = -1;
  for (let y = 0; y < h; y++) {
    const row = y * w * 4;
    for (let x = 0; x < w; x++) {
      if (px[row + x * 4 + 3] > thr) {
        if (x < x0) x0 = x;
        if (x > x1) x1 = x;
        if (y < y0) y0 = y;
        if (y > y1) y1 = y;
      }
    }
  }
  if (x1 < 0) return null;
  return { x0, y0, x1: x1 + 1, y1: y1 + 1 };
}

// Box-downsamples by `f` and composites over `bg`, giving straight RGB plus alpha in 0..1.
function shrink(px, w, h, f, bg) {
  const sw = Math.floor(w / f);
  const sh = Math.floor(h / f);
  const rgb = new Float32Array(sw * sh * 3);
  const a = new Float32Array(sw * sh);
  const n = f * f;
  for (let y = 0; y < sh; y++) {
    for (let x = 0; x < sw; x++) {
      let r = 0;
      let g = 0;
      let b = 0;
      let al = 0;
      for (let dy = 0; dy < f; dy++) {
        let i = ((y * f + dy) * w + x * f) * 4;
        for (let dx = 0; dx < f; dx++, i += 4) {
          r += px[i];
          g += px[i + 1];
          b += px[i + 2];
          al += px[i + 3];
        }
      }
      const o = y * sw + x;
      const alpha = al / (n * 255);
      a[o] = alpha;
      rgb[o * 3] = r / n + bg[0] * (1 - alpha);
      rgb[o * 3 + 1] = g / n + bg[1] * (1 - alpha);
      rgb[o * 3 + 2] = b / n + bg[2] * (1 - alpha);
    }
  }
  return { sw, sh, rgb, a };
}

// Per-cell detail and coverage. `step` is the analysis sampling (render pixels per sample),
// `cell` the number of samples per grid cell.
export function detailGrid(px, w, h, { bg = [200, 200, 200], step = 2, cell = 4, outlineWeight = 0.15, soft = 40 } = {}) {
  const { sw, sh, rgb, a } = shrink(px, w, h, step, bg);
  const gw = Math.floor(sw / cell);
  const gh = Math.floor(sh / cell);
  const detail = new Float32Array(gw * gh);
  const cover = new Float32Array(gw * gh);
  const at = (x, y, c) => rgb[(y * sw + x) * 3 + c];
  for (let y = 1; y < sh - 1; y++) {
    for (let x = 1; x < sw - 1; x++) {
      let amin = 1;
      let amax = 0;
      for (let dy = -1; dy <= 1; dy++) {
        for (let dx = -1; dx <= 1; dx++) {
          const v = a[(y + dy) * sw + x + dx];
          if (v < amin) amin = v;
          if (v > amax) amax = v;
        }
      }
      if (amax < 0.02) continue;
      let g = 0;
      for (let c = 0; c < 3; c++) {
        const gx =
          at(x + 1, y - 1, c) + 2 * at(x + 1, y, c) + at(x + 1, y + 1, c) -
          at(x - 1, y - 1, c) - 2 * at(x - 1, y, c) - at(x - 1, y + 1, c);
        const gy =
          at(x - 1, y + 1, c) + 2 * at(x, y + 1, c) + at(x + 1, y + 1, c) -
          at(x - 1, y - 1, c) - 2 * at(x, y - 1, c) - at(x + 1, y - 1, c);
        g += Math.sqrt(gx * gx + gy * gy);
      }
      // Soft shading is everywhere in this artwork and tells nothing; crisp edges (an eye, a
      // stripe, a seam) are what make a close-up readable, so only the part above `soft` counts.
      g = Math.max(0, g - soft);
      if (g === 0) continue;
      const weight = amin > 0.97 ? 1 : outlineWeight;
      const cx = Math.floor(x / cell);
      const cy = Math.floor(y / cell);
      if (cx < gw && cy < gh) detail[cy * gw + cx] += g * weight;
    }
  }
  for (let y = 0; y < gh * cell; y++) {
    for (let x = 0; x < gw * cell; x++) {
      cover[Math.floor(y / cell) * gw + Math.floor(x / cell)] += a[y * sw + x];
    }
  }
  const n = cell * cell;
  for (let i = 0; i < gw * gh; i++) {
    detail[i] /= n;
    cover[i] /= n;
  }
  return { gw, gh, detail, cover, scale: step * cell };
}

function integral(v, gw, gh) {
  const s = new Float64Array((gw + 1) * (gh + 1));
  for (let y = 0; y < gh; y++) {
    let row = 0;
    for (let x = 0; x < gw; x++) {
      row += v[y * gw + x];
      s[(y + 1) * (gw + 1) + x + 1] = s[y * (gw + 1) + x + 1] + row;
    }
  }
  return (x0, y0, x1, y1) => {
    const W = gw + 1;
    return s[y1 * W + x1] - s[y0 * W + x1] - s[y1 * W + x0] + s[y0 * W + x0];
  };
}

// Picks the square window of `win` cells whose mean detail is highest among the windows that are
// well covered by the object. Returns the window centre in grid cells, or null for an empty grid.
// A mild pull towards `prefer` (the object's centre) keeps ties from drifting to a corner.
export function bestWindow(grid, win, { prefer = null, reach = 1, minCover = 0.85, coverShare = 0.75, pull = 0.3 } = {}) {
  const { gw, gh, detail, cover } = grid;
  const k = Math.max(1, Math.min(Math.round(win), gw, gh));
  const sumD = integral(detail, gw, gh);
  const sumC = integral(cover, gw, gh);
  const area = k * k;
  let maxCover = 0;
  for (let y = 0; y + k <= gh; y++) {
    for (let x = 0; x + k <= gw; x++) {
      maxCover = Math.max(maxCover, sumC(x, y, x + k, y + k) / area);
    }
  }
  if (maxCover <= 0) return null;
  const need = Math.min(minCover, coverShare * maxCover);
  let best = null;
  for (let y = 0; y + k <= gh; y++) {
    for (let x = 0; x + k <= gw; x++) {
      const c = sumC(x, y, x + k, y + k) / area;
      if (c < need) continue;
      const cx = x + k / 2;
      const cy = y + k / 2;
      let score = sumD(x, y, x + k, y + k) / area;
      if (prefer) {
        const d = Math.hypot(cx - prefer[0], cy - prefer[1]) / Math.max(reach, 1e-9);
        score *= 1 - pull * Math.min(d, 1);
      }
      if (!best || score > best.score) best = { x: cx, y: cy, score, cover: c };
    }
  }
  return best;
}

// Mean hue (degrees) and saturation of the object's colourful pixels, to keep the backdrop off
// the object's own colour.
export function dominantHue(px, w, h, stride = 7) {
  let sx = 0;
  let sy = 0;
  let n = 0;
  let sat = 0;
  for (let i = 0; i < w * h; i += stride) {
    const a = px[i * 4 + 3];
    if (a < 250) continue;
    const r = px[i * 4] / 255;
    const g = px[i * 4 + 1] / 255;
    const b = px[i * 4 + 2] / 255;
    const mx = Math.max(r, g, b);
    const mn = Math.min(r, g, b);
    n++;
    const s = mx === 0 ? 0 : (mx - mn) / mx;
    sat += s;
    if (mx - mn < 1e-6) continue;
    let hue;
    if (mx === r) hue = ((g - b) / (mx - mn)) % 6;
    else if (mx === g) hue = (b - r) / (mx - mn) + 2;
    else hue = (r - g) / (mx - mn) + 4;
    const rad = (hue * 60 * Math.PI) / 180;
    sx += Math.cos(rad) * s;
    sy += Math.sin(rad) * s;
  }
  if (!n) return { hue: 0, sat: 0 };
  const hue = ((Math.atan2(sy, sx) * 180) / Math.PI + 360) % 360;
  return { hue, sat: Math.hypot(sx, sy) / n };
}
