// The page's view: the canvas fitted to the window in device pixels, the
// program's surface painted onto it, the notices and questions shown over it,
// and the full-screen button.
import { $ } from './run_state.js';

export const canvas = $('canvas');
export const stage = $('stage');

// ---- Fitting the canvas to the window -------------------------------------

// The largest 4:3 size of device pixels that fits; a whole factor of
// 640 x 480 when it fills at least 90 % of that, the exact fit otherwise.
let shown = { width: 640, height: 480, whole: true };
export function layout() {
  const ratio = window.devicePixelRatio || 1;
  const fit = Math.min(stage.clientWidth * ratio / 640, stage.clientHeight * ratio / 480);
  const whole = Math.floor(fit);
  const factor = whole >= 1 && whole / fit >= 0.9 ? whole : fit;
  const width = Math.max(1, Math.floor(640 * factor));
  const height = Math.max(1, Math.floor(480 * factor));
  shown = { width, height, whole: width % 640 === 0 && width / 640 === height / 480 };
  if (canvas.width !== width || canvas.height !== height) {
    canvas.width = width;
    canvas.height = height;
  }
  canvas.style.width = `${width / ratio}px`;
  canvas.style.height = `${height / ratio}px`;
  paint(null);
}

// The surface (640 x 480) onto the canvas: a whole factor by repeating
// pixels; any other size by the next whole factor up, then a smooth
// reduction, so that no row or column of pixels is ever dropped. Given the
// rectangle that changed ({ x, y, w, h } of the surface), only that part is
// painted (with a margin of two pixels where the reduction blends them).
let enlarged = null;
export function paint(changed) {
  const surface = window.Module && window.Module.fwWeb && window.Module.fwWeb.surface;
  if (!surface) return;
  // Desynchronized: a changed rectangle reaches the screen without a copy of
  // the whole canvas for the compositor (a quarter less of the banner's cost).
  const context = canvas.getContext('2d', { alpha: false, desynchronized: true });
  const part = changed || { x: 0, y: 0, w: 640, h: 480 };
  const scale = shown.width / 640;
  if (shown.whole || (shown.width === 640 && shown.height === 480)) {
    context.imageSmoothingEnabled = false;
    context.drawImage(surface, part.x, part.y, part.w, part.h,
                      part.x * scale, part.y * scale, part.w * scale, part.h * scale);
    return;
  }
  const x = Math.max(0, part.x - 2);
  const y = Math.max(0, part.y - 2);
  const w = Math.min(640, part.x + part.w + 2) - x;
  const h = Math.min(480, part.y + part.h + 2) - y;
  const k = Math.max(1, Math.ceil(scale));
  let source = surface;
  if (k > 1) {
    if (!enlarged || enlarged.width !== 640 * k) {
      enlarged = document.createElement('canvas');
      enlarged.width = 640 * k;
      enlarged.height = 480 * k;
    }
    const big = enlarged.getContext('2d', { alpha: false });
    big.imageSmoothingEnabled = false;
    big.drawImage(surface, x, y, w, h, x * k, y * k, w * k, h * k);
    source = enlarged;
  }
  context.imageSmoothingEnabled = true;
  context.imageSmoothingQuality = 'high';
  context.drawImage(source, x * k, y * k, w * k, h * k, x * scale, y * (shown.height / 480),
                    w * scale, h * (shown.height / 480));
}

window.addEventListener('resize', layout);
layout();
if (window.matchMedia) {
  // A change of zoom or of screen changes devicePixelRatio without always
  // resizing the window.
  const watchRatio = () => {
    const query = window.matchMedia(`(resolution: ${window.devicePixelRatio || 1}dppx)`);
    const changed = () => {
      query.removeEventListener('change', changed);
      layout();
      watchRatio();
    };
    query.addEventListener('change', changed);
  };
  watchRatio();
}

canvas.addEventListener('contextmenu', (event) => event.preventDefault());
canvas.addEventListener('mousedown', () => canvas.focus());
canvas.focus();

// ---- Notices ------------------------------------------------------------------

const notice = $('notice');
let noticeTimer = null;
export function say(text, ms = 6000) {
  notice.textContent = text;
  notice.hidden = false;
  clearTimeout(noticeTimer);
  noticeTimer = setTimeout(() => { notice.hidden = true; }, ms);
}

// A question with its buttons: [[label, action], ...]; any button closes it.
export function ask(text, choices) {
  $('ask-text').textContent = text;
  const row = $('ask-buttons');
  row.textContent = '';
  for (const [label, action] of choices) {
    const button = document.createElement('button');
    button.type = 'button';
    button.textContent = label;
    button.addEventListener('click', () => {
      $('ask').hidden = true;
      canvas.focus();
      if (action) action();
    });
    row.appendChild(button);
  }
  $('ask').hidden = false;
  row.firstChild.focus();
}

// ---- Full screen ----------------------------------------------------------------

const fullscreen = $('fullscreen');
if (!document.fullscreenEnabled) fullscreen.hidden = true;
fullscreen.addEventListener('click', () => {
  if (document.fullscreenElement) {
    document.exitFullscreen();
  } else {
    document.documentElement.requestFullscreen().catch(() => {});
  }
  canvas.focus();
});
document.addEventListener('fullscreenchange', () => {
  fullscreen.textContent = document.fullscreenElement ? 'Quitter le plein écran' : 'Plein écran';
});
