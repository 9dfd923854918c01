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
  return { gw, gh, detail, cover, scale: step * cell, image: { rgb, w: sw, h: sh, step } };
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

// What a player has to go on in a close-up, measured the same way as the pictures' check does on
// the finished files: the window is sampled to SIDE x SIDE pixels; `edges` is the share of pixels
// on a crisp edge (a Sobel step of the brightness above EDGE_STEP), `colours` the number of
// distinct colours (3 bits a channel) that each cover at least COLOUR_SHARE of the window.
export const SIDE = 330;
export const EDGE_STEP = 60;
export const COLOUR_SHARE = 0.005;

export function measureDetail(rgb, side = SIDE) {
  const n = side * side;
  const y = new Float32Array(n);
  const bins = new Uint32Array(512);
  for (let i = 0; i < n; i++) {
    const r = rgb[i * 3];
    const g = rgb[i * 3 + 1];
    const b = rgb[i * 3 + 2];
    y[i] = 0.299 * r + 0.587 * g + 0.114 * b;
    const q = (v) => Math.min(7, Math.max(0, Math.floor(v / 32)));
    bins[(q(r) << 6) | (q(g) << 3) | q(b)]++;
  }
  let edges = 0;
  for (let yy = 1; yy < side - 1; yy++) {
    for (let x = 1; x < side - 1; x++) {
      const i = yy * side + x;
      const gx = y[i - side + 1] + 2 * y[i + 1] + y[i + side + 1] - y[i - side - 1] - 2 * y[i - 1] - y[i + side - 1];
      const gy = y[i + side - 1] + 2 * y[i + side] + y[i + side + 1] - y[i - side - 1] - 2 * y[i - side] - y[i - side + 1];
      if (gx * gx + gy * gy > EDGE_STEP * EDGE_STEP) edges++;
    }
  }
  let colours = 0;
  for (const c of bins) if (c >= COLOUR_SHARE * n) colours++;
  return { edges: edges / ((side - 2) * (side - 2)), colours };
}

// One figure for both: the percentage of edge pixels plus a quarter point per distinct colour, so
// a window with a few crisp lines in a couple of colours scores like one with many colours and
// soft edges.
export function detailScore({ edges, colours }) {
  return edges * 100 + colours / 4;
}

// Samples the square of `size` image pixels centred at (cx, cy) of a straight RGB float image to
// side x side pixels (box filter), for measureDetail.
export function sampleWindow(img, iw, ih, cx, cy, size, side = SIDE) {
  const out = new Float32Array(side * side * 3);
  const f = size / side;
  const x0 = cx - size / 2;
  const y0 = cy - size / 2;
  const k = Math.max(1, Math.round(f));
  for (let oy = 0; oy < side; oy++) {
    for (let ox = 0; ox < side; ox++) {
      let r = 0;
      let g = 0;
      let b = 0;
      for (let dy = 0; dy < k; dy++) {
        const sy = Math.min(ih - 1, Math.max(0, Math.floor(y0 + oy * f + dy * (f / k))));
        for (let dx = 0; dx < k; dx++) {
          const sx = Math.min(iw - 1, Math.max(0, Math.floor(x0 + ox * f + dx * (f / k))));
          const i = (sy * iw + sx) * 3;
          r += img[i];
          g += img[i + 1];
          b += img[i + 2];
        }
      }
      const o = (oy * side + ox) * 3;
      out[o] = r / (k * k);
      out[o + 1] = g / (k * k);
      out[o + 2] = b / (k * k);
    }
  }
  return out;
}

// The windows of `win` cells in order of promise: covered enough by the object, best detail
// first, each at least a third of a window away from the ones before it. A window must not show
// the object's most telling part whole: it holds no more than `maxShare` of the object's whole
// detail, and at least `minCut` of its own detail lies in its outer band (the part outside the
// middle 60 %), so the window's edge cuts through what it shows rather than framing it.
export function candidateWindows(grid, win, { prefer = null, reach = 1, minCover = 0.85, coverShare = 0.75, pull = 0.3, maxShare = 0.4, minCut = 0.4, count = 24 } = {}) {
  const { gw, gh, detail, cover } = grid;
  const k = Math.max(1, Math.min(Math.round(win), gw, gh));
  const sumD = integral(detail, gw, gh);
  const sumC = integral(cover, gw, gh);
  const total = sumD(0, 0, gw, gh) || 1;
  const area = k * k;
  let maxCover = 0;
  for (let y = 0; y + k <= gh; y++) {
    for (let x = 0; x + k <= gw; x++) maxCover = Math.max(maxCover, sumC(x, y, x + k, y + k) / area);
  }
  if (maxCover <= 0) return [];
  const need = Math.min(minCover, coverShare * maxCover);
  const m = Math.round(k * 0.2); // the outer band's width
  const all = [];
  for (let y = 0; y + k <= gh; y++) {
    for (let x = 0; x + k <= gw; x++) {
      const c = sumC(x, y, x + k, y + k) / area;
      if (c < need) continue;
      const d = sumD(x, y, x + k, y + k);
      const share = d / total;
      if (share > maxShare) continue;
      const inner = k - 2 * m > 0 ? sumD(x + m, y + m, x + k - m, y + k - m) : 0;
      const cut = d > 0 ? 1 - inner / d : 1;
      if (cut < minCut) continue;
      const cx = x + k / 2;
      const cy = y + k / 2;
      let score = d / area;
      if (prefer) {
        const dist = Math.hypot(cx - prefer[0], cy - prefer[1]) / Math.max(reach, 1e-9);
        score *= 1 - pull * Math.min(dist, 1);
      }
      all.push({ x: cx, y: cy, score, cover: c, share, cut });
    }
  }
  all.sort((a, b) => b.score - a.score || a.y - b.y || a.x - b.x);
  const picked = [];
  for (const w of all) {
    if (picked.every((p) => Math.max(Math.abs(p.x - w.x), Math.abs(p.y - w.y)) >= k / 3)) picked.push(w);
    if (picked.length >= count) break;
  }
  return picked;
}
