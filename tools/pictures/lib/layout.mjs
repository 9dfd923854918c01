const clamp = (v, lo, hi) => Math.min(Math.max(v, lo), hi);

// Where the object sits in the studio scene and which parts of the scene the three pictures show.
//
// Everything is in scene pixels. Picture 3 is the whole scene, picture 2 a wider crop around the
// close-up, picture 1 the close-up itself; each crop is square and stays inside the scene, and the
// close-up stays inside picture 2 so that zooming out widens the same view.

export const DEFAULTS = {
  size: 660, // the pictures' side: sharp on 3x phone screens, the game scales it down elsewhere
  scene: 2640, // four times the output size, so a 4x close-up is still pixel-sharp
  fit: 0.7, // the object's larger side as a share of the whole picture
  centreY: 0.47, // a little above the middle, leaving room for the shadow
  zoom2: 1.8, // picture 2
};

// The close-up's zoom along the levels: it grows gently through the first 30 levels, then
// steadily towards the last one. A close-up without enough to go on steps back from this, but
// never below MIN_ZOOM.
export const MIN_ZOOM = 2.0;
export const FIRST_ZOOM = 2.4;
export const EASY_LEVELS = 30;
export const EASY_ZOOM = 3.0;
export const LAST_ZOOM = 4.2;

export function zoomForLevel(level, levels) {
  const l = clamp(level, 1, Math.max(levels, EASY_LEVELS + 1));
  if (l <= EASY_LEVELS) return FIRST_ZOOM + ((EASY_ZOOM - FIRST_ZOOM) * (l - 1)) / (EASY_LEVELS - 1);
  const t = (l - EASY_LEVELS) / (Math.max(levels, EASY_LEVELS + 1) - EASY_LEVELS);
  return EASY_ZOOM + (LAST_ZOOM - EASY_ZOOM) * t;
}


// Clamps a square crop of side `size` centred at (x, y) into [lo, hi] on both axes.
export function clampCrop(x, y, size, lo, hi) {
  const half = size / 2;
  return { x: clamp(x, lo + half, hi - half), y: clamp(y, lo + half, hi - half), size };
}

// Moves the centre of the outer crop the least needed so that it holds the inner crop whole.
export function enclose(outer, inner) {
  const slack = (outer.size - inner.size) / 2;
  return {
    x: clamp(outer.x, inner.x - slack, inner.x + slack),
    y: clamp(outer.y, inner.y - slack, inner.y + slack),
    size: outer.size,
  };
}

// `object` is the object's box in scene pixels, `detail` the centre chosen for the close-up (scene
// pixels), `o` the per-key overrides merged over DEFAULTS.
export function planCrops(object, detail, o) {
  const S = o.scene;
  const ocx = (object.x0 + object.x1) / 2;
  const ocy = (object.y0 + object.y1) / 2;
  const c1x = o.x !== undefined ? o.x * S : detail.x;
  const c1y = o.y !== undefined ? o.y * S : detail.y;
  const p1 = clampCrop(c1x, c1y, S / o.zoom, 0, S);
  // Halfway between the object's middle and the close-up: wider, still about the same spot.
  const w2x = o.x2 !== undefined ? o.x2 * S : (ocx + p1.x) / 2;
  const w2y = o.y2 !== undefined ? o.y2 * S : (ocy + p1.y) / 2;
  let p2 = { x: w2x, y: w2y, size: S / o.zoom2 };
  if (p2.size >= p1.size) p2 = enclose(p2, p1);
  p2 = clampCrop(p2.x, p2.y, p2.size, 0, S);
  return { p1, p2, p3: { x: S / 2, y: S / 2, size: S } };
}
