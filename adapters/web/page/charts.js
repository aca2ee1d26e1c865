// The page's charts: a focusable <canvas> each, whose picture the C++ side paints
// through the drawing port (web_canvas.cpp) at the device's pixel ratio, in the
// event queue's turn and once a frame at most; the keys and the pointer that move
// through a chart; and the 2D-context calls that the port's calls become.
import { deliver, element } from './windows.js';

// The build this file belongs to (cmake/page_build.cmake), which page.js checks.
export const build = '@DUANZU_BUILD@';

// ChartInput::Kind of window/port.h, by its values.
const kInput = { Previous: 0, Next: 1, First: 2, Last: 3, PageBack: 4, PageOn: 5, Pointer: 6, PointerGone: 7 };
const kKeys = { ArrowLeft: kInput.Previous, ArrowRight: kInput.Next, Home: kInput.First, End: kInput.Last,
  PageUp: kInput.PageBack, PageDown: kInput.PageOn };

// Each chart's window and control, and the pointer input waiting in the queue.
const charts = new WeakMap();

// ---- Painting -----------------------------------------------------------------

// The charts whose picture is out of date, painted together in the next frame. A
// tab in the background gets no frames: a timer stands in for them there, so that
// what waits for the picture (a test, a tab that comes back) never waits for good.
const stale = new Set();
let frame = 0;
let timer = 0;
const kNoFrame = 250;  // milliseconds

// The chart is painted afresh in the next frame; until then it is busy, as
// assistive technology and the page's tests read it.
export function requestPaint(chart) {
  stale.add(chart);
  chart.setAttribute('aria-busy', 'true');
  if (frame) return;
  frame = requestAnimationFrame(paintStale);
  timer = setTimeout(paintStale, kNoFrame);
}

function paintStale() {
  cancelAnimationFrame(frame);
  clearTimeout(timer);
  frame = 0;
  timer = 0;
  const due = [...stale];
  stale.clear();
  for (const chart of due) {
    const { win, control } = charts.get(chart);
    // A chart out of sight is painted when its window shows again (ui.js).
    if (win.frame.hidden || !chart.isConnected) {
      chart.removeAttribute('aria-busy');
      continue;
    }
    let size = null;
    deliver(win, 'DispatchPaint', () => [control, size.width, size.height], {
      before: () => {
        size = prepare(chart);
        return size !== null;
      },
      after: () => {
        context = null;
        if (!stale.has(chart)) chart.removeAttribute('aria-busy');
      },
    });
  }
}

let context = null;  // the 2D context of the chart being painted
let face = '';  // the page's font family, for the chart's text

// Makes the chart's canvas ready to be painted: as many pixels as the device shows
// of it (its CSS size, the window's zoom and the device pixel ratio), drawn to in
// CSS pixels. Its size in CSS pixels, or null when it has none (out of sight).
function prepare(chart) {
  const width = chart.clientWidth;
  const height = chart.clientHeight;
  const shown = chart.getBoundingClientRect();
  if (width === 0 || height === 0 || shown.width === 0) return null;
  const scale = (shown.width / width) * devicePixelRatio;
  chart.width = Math.max(1, Math.round(width * scale));
  chart.height = Math.max(1, Math.round(height * scale));
  context = chart.getContext('2d');
  context.setTransform(chart.width / width, 0, 0, chart.height / height, 0, 0);
  context.lineJoin = 'round';
  face = getComputedStyle(chart).fontFamily;
  return { width, height };
}

// ---- Keys and pointer ------------------------------------------------------------

// Hands the chart's pointer input to the module: moves that come while one waits in
// the queue replace it, so a sweep of the mouse is one step per turn.
function point(chart, kind, event) {
  const state = charts.get(chart);
  const shown = chart.getBoundingClientRect();
  const width = chart.clientWidth;
  state.pointer = { kind, x: shown.width > 0 ? (event.clientX - shown.left) * (width / shown.width) : 0, width };
  if (state.queued) return;
  state.queued = true;
  deliver(state.win, 'DispatchChartInput', () => {
    const { pointer } = state;
    state.queued = false;
    return [state.control, pointer.kind, pointer.x, pointer.width];
  });
}

// A chart is an image that a screen reader names (its row's name) and describes
// (the text its form sets, ui.js); it takes the focus in the window's cycle. On it
// the arrow keys, Home, End, Page Up and Page Down move through the periods (and do
// nothing else: no scrolling, no key of the page's own), and the pointer names the
// period under it.
export function makeChart(win, control, caption, width, height) {
  const chart = element('canvas', 'chart');
  chart.setAttribute('role', 'img');
  chart.width = Math.max(1, width);
  chart.height = Math.max(1, height);
  charts.set(chart, { win, control, pointer: null, queued: false });
  chart.addEventListener('keydown', (event) => {
    const kind = kKeys[event.key];
    if (kind === undefined || event.altKey || event.ctrlKey || event.metaKey || event.shiftKey) return;
    event.preventDefault();
    event.stopPropagation();
    deliver(win, 'DispatchChartInput', [control, kind, 0, 0]);
  });
  chart.addEventListener('pointermove', (event) => point(chart, kInput.Pointer, event));
  // A finger names the period it touches; it moves nothing until then.
  chart.addEventListener('pointerdown', (event) => {
    if (event.pointerType !== 'mouse') point(chart, kInput.Pointer, event);
  });
  chart.addEventListener('pointerleave', (event) => point(chart, kInput.PointerGone, event));
  // A new size, zoom or device pixel ratio: a picture at the new size.
  new ResizeObserver(() => requestPaint(chart)).observe(chart, { box: 'device-pixel-content-box' });
  return chart;
}

// ---- The drawing port's calls (EM_JS in web_canvas.cpp) ----------------------------

const colour = (rgb) => `#${rgb.toString(16).padStart(6, '0')}`;
const kAlign = ['left', 'center', 'right'];  // canvas::Align: the page reads left to right
const kBaseline = ['top', 'middle', 'alphabetic'];  // canvas::Baseline

// Module.ui.draw: each works on the chart being painted.
export const draw = {
  fillRect(x, y, width, height, rgb) {
    context.fillStyle = colour(rgb);
    context.fillRect(x, y, width, height);
  },
  strokeRect(x, y, width, height, rgb, line) {
    context.strokeStyle = colour(rgb);
    context.lineWidth = line;
    context.strokeRect(x, y, width, height);
  },
  line(x1, y1, x2, y2, rgb, line) {
    context.beginPath();
    context.moveTo(x1, y1);
    context.lineTo(x2, y2);
    context.strokeStyle = colour(rgb);
    context.lineWidth = line;
    context.stroke();
  },
  // `points` holds x, y of each point in turn: a polyline stroked, or a polygon
  // filled.
  path(points, rgb, line, fill) {
    context.beginPath();
    context.moveTo(points[0], points[1]);
    for (let i = 2; i < points.length; i += 2) context.lineTo(points[i], points[i + 1]);
    if (fill) {
      context.closePath();
      context.fillStyle = colour(rgb);
      context.fill();
    } else {
      context.strokeStyle = colour(rgb);
      context.lineWidth = line;
      context.stroke();
    }
  },
  circle(x, y, radius, rgb, line, fill) {
    context.beginPath();
    context.arc(x, y, radius, 0, 2 * Math.PI);
    if (fill) {
      context.fillStyle = colour(rgb);
      context.fill();
    } else {
      context.strokeStyle = colour(rgb);
      context.lineWidth = line;
      context.stroke();
    }
  },
  text(x, y, text, size, align, baseline, rgb) {
    context.font = `${size}px ${face}`;
    context.textAlign = kAlign[align];
    context.textBaseline = kBaseline[baseline];
    context.fillStyle = colour(rgb);
    context.fillText(text, x, y);
  },
  clip(x, y, width, height) {
    context.save();
    context.beginPath();
    context.rect(x, y, width, height);
    context.clip();
  },
  unclip() { context.restore(); },
};
