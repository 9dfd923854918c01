// Our own edits of an icon's artwork, for the few words whose emoji reads as something else.
// Each edit takes the icon's standalone SVG and returns the edited one; it fails loudly when the
// artwork it expects has changed, so an update of the emoji package cannot slip through unnoticed.

function replaceAll(svg, from, to, key) {
  if (!svg.includes(from)) throw new Error(`${key}: the artwork no longer has ${from.slice(0, 40)}...`);
  return svg.split(from).join(to);
}

// The hamster emoji is a round face with two big round ears: it reads as a mouse. A hamster is
// chubby-cheeked with small ears, golden on top and creamy white round the muzzle. So the face's
// outline (shared by its twelve shading layers) gets wide cheek pouches and small ears, the inner
// ears shrink with them, the peach base turns golden, and a soft cream patch covers the muzzle and
// cheeks under the eyes.
const HAMSTER_FACE =
  'M13.36 10.66q.077-.46.078-.941a5.719 5.719 0 1 0-6.697 5.635c.24.042.364.33.215.523c-1.769 2.304-2.925 4.831-2.925 6.639c0 4.484 4.063 7.422 7.063 7.422c2.257 0 3.27-.397 3.978-.675c.38-.149.672-.263 1.022-.263c.383 0 .683.138 1.054.307c.597.274 1.377.63 2.977.63c2.828 0 7.828-2.125 7.828-7.421c0-1.785-1.08-4.34-2.793-6.668c-.14-.191-.021-.47.212-.514A5.72 5.72 0 0 0 24.282 4a5.72 5.72 0 0 0-5.66 6.553a7.5 7.5 0 0 0-2.528-.46c-.905 0-1.825.206-2.734.567';
const CHUBBY_FACE =
  'M16 9.6C20.6 9.6 24.2 11.4 25.4 15.2C29.4 16.8 31.2 21.6 29.8 25.4C28.2 29.6 22.4 30.8 16 30.8C9.6 30.8 3.8 29.6 2.2 25.4C.8 21.6 2.6 16.8 6.6 15.2C7.8 11.4 11.4 9.6 16 9.6Z' +
  'M5.6 11.6a3.3 3.3 0 1 1 6.6 0a3.3 3.3 0 1 1-6.6 0Z' +
  'M19.8 11.6a3.3 3.3 0 1 1 6.6 0a3.3 3.3 0 1 1-6.6 0Z';

function hamster(svg) {
  let s = replaceAll(svg, HAMSTER_FACE, CHUBBY_FACE, 'hamster');
  s = replaceAll(s, '<circle cx="6.859" cy="9.648" r="4.289"', '<circle cx="8.9" cy="11.3" r="2"', 'hamster');
  s = replaceAll(s, '<circle cx="25.141" cy="9.648" r="4.289"', '<circle cx="23.1" cy="11.3" r="2"', 'hamster');
  s = replaceAll(s, '<stop stop-color="#FEBD86"/><stop offset="1" stop-color="#FBA27F"/>',
    '<stop stop-color="#E3A15C"/><stop offset="1" stop-color="#D68B4C"/>', 'hamster');
  const cream =
    '<defs><radialGradient id="hamsterCream" cx="0" cy="0" r="1" gradientUnits="objectBoundingBox" gradientTransform="translate(.5 .5) scale(.5)">' +
    '<stop offset=".7" stop-color="#FFF6EA"/><stop offset="1" stop-color="#FFF6EA" stop-opacity="0"/></radialGradient>' +
    `<clipPath id="hamsterFace"><path d="${CHUBBY_FACE}"/></clipPath></defs><g clip-path="url(#hamsterFace)">` +
    '<ellipse cx="16" cy="26.4" rx="15.4" ry="6.6" fill="url(#hamsterCream)"/></g>';
  // The cream goes over the shading but under the eyes, nose and mouth (the mouth's shadow comes first).
  return replaceAll(s, '<g filter="url(#iw7vi6b)">', `${cream}<g filter="url(#iw7vi6b)">`, 'hamster');
}

export const EDITS = { hamster };

export function editedSvg(key, svg) {
  return EDITS[key] ? EDITS[key](svg) : svg;
}
