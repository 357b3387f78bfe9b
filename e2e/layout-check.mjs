// A layout check run in the page wherever a test takes a screenshot: open
// layers inside the window, no text cut without an ellipsis, no text drawn
// over other text, and every control named to assistive technology.

/**
 * Deliberate cases the check lets pass, each with its reason. An entry names
 * the check ("layer", "short", "reach", "clip", "overlap", "name") and a CSS selector
 * matched with `closest`, so it covers the element and what it holds. Add one
 * only for a design that is meant to look so, never to quiet a fault.
 * Visually hidden text (`.sr-only`, a clip or a 1 px box) is skipped by the
 * check itself.
 */
export const LAYOUT_ALLOW = [];

// One script, run once per screenshot: it waits for running finite animations
// (a layer sliding in) and answers the faults as {check, path, text}.
const PAGE_CHECK = String.raw`
const [allow, done] = arguments;
const finite = document.getAnimations().filter((a) => a.playState === 'running' && Number.isFinite(a.effect?.getComputedTiming().endTime));
Promise.race([Promise.all(finite.map((a) => a.finished.catch(() => null))), new Promise((ok) => setTimeout(ok, 1500))]).then(() => {
  try { done(measure()); } catch (error) { done([{ check: 'script', path: '', text: String(error && error.stack || error) }]); }
});

function measure() {
  const faults = [];
  const W = innerWidth, H = innerHeight, SLACK = 1;
  const allowed = (check, el) => allow.some((a) => a.check === check && el.closest(a.selector));
  const style = (el) => getComputedStyle(el);
  const memo = (fn) => {
    const cache = new Map();
    return (el) => {
      if (!cache.has(el)) cache.set(el, fn(el));
      return cache.get(el);
    };
  };
  const shown = memo((el) => el.checkVisibility({ checkOpacity: true, checkVisibilityCSS: true }));
  // Visually hidden on purpose: clipped away, or a box of a pixel that hides its overflow.
  const srOnly = memo((el) => {
    if (!el || el === document.body) return false;
    const s = style(el);
    if (s.clip !== 'auto' && s.position === 'absolute') return true;
    if (/inset\(50%/.test(s.clipPath)) return true;
    if (s.overflow !== 'visible') {
      const r = el.getBoundingClientRect();
      if (r.width <= 1 && r.height <= 1) return true;
    }
    return srOnly(el.parentElement);
  });
  const path = (el) => {
    const parts = [];
    for (let e = el; e && e !== document.body && parts.length < 6; e = e.parentElement) {
      const cls = [...e.classList].slice(0, 2).map((c) => '.' + c).join('');
      const role = e.getAttribute('role') ? '[role=' + e.getAttribute('role') + ']' : '';
      parts.unshift(e.localName + (e.id ? '#' + e.id : '') + cls + role);
    }
    return parts.join(' > ');
  };
  const text = (el) => (el.innerText ?? el.textContent ?? '').replace(/\s+/g, ' ').trim().slice(0, 80);
  const add = (check, el, extra = '') => {
    if (!allowed(check, el)) faults.push({ check, path: path(el), text: text(el) + extra });
  };
  const clips = (s, axis) => !/visible/.test(axis === 'x' ? s.overflowX : s.overflowY);
  const scrolls = (s, axis) => /auto|scroll/.test(axis === 'x' ? s.overflowX : s.overflowY);

  // The part of the page an element's painting can show: its clipping ancestors cut it.
  const clipCache = new Map();
  const clipRect = (el) => {
    if (!el || el === document.documentElement) return { left: 0, top: 0, right: W, bottom: H };
    if (clipCache.has(el)) return clipCache.get(el);
    const up = clipRect(el.parentElement);
    const s = style(el);
    let out = up;
    if (s.position === 'fixed') out = { left: 0, top: 0, right: W, bottom: H };
    if (clips(s, 'x') || clips(s, 'y')) {
      const r = el.getBoundingClientRect();
      out = {
        left: clips(s, 'x') ? Math.max(out.left, r.left) : out.left,
        right: clips(s, 'x') ? Math.min(out.right, r.right) : out.right,
        top: clips(s, 'y') ? Math.max(out.top, r.top) : out.top,
        bottom: clips(s, 'y') ? Math.min(out.bottom, r.bottom) : out.bottom,
      };
    }
    clipCache.set(el, out);
    return out;
  };

  const scrolledIn = (el) => {
    const page = document.scrollingElement;
    if (page && (page.scrollHeight > innerHeight + SLACK || page.scrollWidth > innerWidth + SLACK)) return true;
    for (let e = el.parentElement; e && e !== document.body; e = e.parentElement) {
      const s = style(e);
      if ((scrolls(s, 'y') && e.scrollHeight > e.clientHeight + SLACK) || (scrolls(s, 'x') && e.scrollWidth > e.clientWidth + SLACK)) return true;
    }
    return false;
  };

  // Open layers stay inside the window, and every control in one can be reached.
  const LAYERS = '.dialog, .sheet, .popover, .menu, [role=dialog], [role=alertdialog], [role=menu], [role=listbox]';
  const CONTROLS = 'button, a[href], input:not([type=hidden]), select, textarea, [role=button], [role=checkbox], [role=switch], [role=radio], [role=tab], [role=menuitem], [role=menuitemcheckbox], [role=menuitemradio], [role=option], [role=combobox], [role=slider], [role=spinbutton], [role=textbox], [tabindex="0"]';
  for (const layer of document.querySelectorAll(LAYERS)) {
    if (!shown(layer)) continue;
    const r = layer.getBoundingClientRect();
    if (r.width === 0 || r.height === 0) continue;
    if (r.left < -SLACK || r.top < -SLACK || r.right > W + SLACK || r.bottom > H + SLACK) {
      // Inside content that scrolls (a page of samples), scrolling brings it into view.
      if (scrolledIn(layer)) continue;
      add('layer', layer, ' [' + [r.left, r.top, r.right, r.bottom].map(Math.round).join(',') + ' in ' + W + 'x' + H + ']');
      continue;
    }
    // A dialog or sheet that scrolls its body while the window has room for all of it is cut short.
    for (const body of layer.querySelectorAll(':scope > .dialog__body, :scope > .sheet__body')) {
      const hidden = body.scrollHeight - body.clientHeight;
      if (hidden > SLACK && r.bottom + hidden <= H - 24) add('short', layer, ' [' + hidden + 'px of its body hidden with room below]');
    }
    const controls = [...layer.querySelectorAll(CONTROLS)].filter((c) => shown(c) && !srOnly(c) && c.getBoundingClientRect().width > 0);
    for (const control of controls) {
      let c = control.getBoundingClientRect();
      // Walk up to the layer: a box that clips without scrolling must hold the control.
      for (let e = control.parentElement; e && layer.contains(e); e = e.parentElement) {
        const s = style(e);
        const b = e.getBoundingClientRect();
        const outX = c.left < b.left - SLACK || c.right > b.right + SLACK;
        const outY = c.top < b.top - SLACK || c.bottom > b.bottom + SLACK;
        if ((outX && clips(s, 'x') && !scrolls(s, 'x')) || (outY && clips(s, 'y') && !scrolls(s, 'y'))) {
          add('reach', control, ' [cut by ' + path(e) + ']');
          break;
        }
        // Scrolling this box brings the control into its box: from here up, that box must be held.
        if ((outX && scrolls(s, 'x')) || (outY && scrolls(s, 'y'))) c = b;
      }
    }
  }

  const innerClip = (from, el) => {
    const out = { left: -Infinity, right: Infinity, top: -Infinity, bottom: Infinity };
    for (let e = from; e && e !== el; e = e.parentElement) {
      const s = style(e);
      const b = e.getBoundingClientRect();
      if (clips(s, 'x')) Object.assign(out, { left: Math.max(out.left, b.left), right: Math.min(out.right, b.right) });
      if (clips(s, 'y')) Object.assign(out, { top: Math.max(out.top, b.top), bottom: Math.min(out.bottom, b.bottom) });
    }
    return out;
  };
  const ellipsizedWithin = (from, el, box) => {
    for (let e = from; e && e !== el; e = e.parentElement) {
      const s = style(e);
      if (clips(s, 'x') && s.textOverflow === 'ellipsis' && !/flex|grid/.test(s.display)) {
        const r = e.getBoundingClientRect();
        return r.left >= box.left - SLACK && r.right <= box.right + SLACK;
      }
    }
    return false;
  };
  // Whether some text inside crosses the box's inline edges: drawn in part, cut mid-glyph.
  // Text wholly past the edge (a time range's far end) is out of view, not cut.
  const cutsText = (el, box) => {
    const walk = document.createTreeWalker(el, NodeFilter.SHOW_TEXT);
    const r = document.createRange();
    for (let n = walk.nextNode(), seen = 0; n && seen < 400; n = walk.nextNode(), seen++) {
      if (!n.data.trim()) continue;
      // A range measures the whole text: an ellipsis box inside that ends within the edge draws it whole.
      if (ellipsizedWithin(n.parentElement, el, box)) continue;
      r.selectNodeContents(n);
      const inner = innerClip(n.parentElement, el);
      for (const whole of r.getClientRects()) {
        // Only the part that boxes inside the element let through is drawn.
        const t = { left: Math.max(whole.left, inner.left), right: Math.min(whole.right, inner.right), top: Math.max(whole.top, inner.top), bottom: Math.min(whole.bottom, inner.bottom) };
        t.width = t.right - t.left;
        if (t.bottom <= box.top || t.top >= box.bottom || t.width <= 0) continue;
        if ((t.left < box.right - SLACK && t.right > box.right + SLACK) || (t.left < box.left - SLACK && t.right > box.left + SLACK)) return n.data.trim().slice(0, 60);
      }
    }
    return '';
  };

  // Text cut without an ellipsis, or whose ellipsis cannot show.
  const ATOMIC = /^inline-(flex|block|grid|table)$/;
  for (const el of document.body.querySelectorAll('*')) {
    if (el.scrollWidth <= el.clientWidth + SLACK || el.clientWidth === 0) continue;
    const s = style(el);
    if (!clips(s, 'x') || scrolls(s, 'x') || /^(INPUT|TEXTAREA|SELECT)$/.test(el.tagName)) continue;
    if (!el.textContent.trim() || !shown(el) || srOnly(el)) continue;
    const box = el.getBoundingClientRect();
    const view = clipRect(el.parentElement);
    if (box.right <= view.left || box.left >= view.right || box.bottom <= view.top || box.top >= view.bottom) continue;
    const ellipsis = s.textOverflow === 'ellipsis' && !/flex|grid/.test(s.display);
    // An atomic inline child crossing the edge is cut as a block: no ellipsis is drawn for it.
    const cutChild = ellipsis && [...el.children].find((child) => {
      if (!ATOMIC.test(style(child).display)) return false;
      const r = child.getBoundingClientRect();
      return r.right > box.right + SLACK || r.left < box.left - SLACK;
    });
    // An element that clips with ellipsis but also line-clamps shows its ellipsis on the last line.
    const clamped = s.webkitLineClamp !== 'none' && s.webkitLineClamp !== '';
    const cut = cutChild ? text(cutChild) : !ellipsis && !clamped ? cutsText(el, box) : '';
    if (cut) add('clip', el, ' [' + el.scrollWidth + ' in ' + el.clientWidth + ', cut: "' + cut + '"]');
  }

  // Text drawn over other text in the same layer.
  const ROOTS = '.dialog, .sheet, .popover, .menu, .tooltip, .toast, .layer, .app-panel, [role=dialog], [role=alertdialog], [role=menu], [role=listbox], [role=tooltip], [role=status], [role=alert]';
  // A sticky or fixed box paints over the flow that scrolls beneath it: its text is a layer of its own.
  const layers = new Map();
  const layerOf = (el) => {
    if (layers.has(el)) return layers.get(el);
    let layer = null;
    for (let e = el; e && e !== document.body; e = e.parentElement) {
      if (e.matches(ROOTS) || /^(sticky|fixed)$/.test(style(e).position)) { layer = e; break; }
    }
    layers.set(el, layer);
    return layer;
  };
  const boxes = [];
  const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT, {
    acceptNode: (n) => (n.data.trim() ? NodeFilter.FILTER_ACCEPT : NodeFilter.FILTER_REJECT),
  });
  const range = document.createRange();
  const shownCache = new Map();
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    const el = node.parentElement;
    if (!el || /^(SCRIPT|STYLE|TEXTAREA|OPTION)$/.test(el.tagName)) continue;
    if (!shownCache.has(el)) shownCache.set(el, shown(el) && !srOnly(el));
    if (!shownCache.get(el)) continue;
    const view = clipRect(el);
    const root = layerOf(el);
    range.selectNodeContents(node);
    for (const r of range.getClientRects()) {
      const left = Math.max(r.left, view.left), right = Math.min(r.right, view.right);
      const top = Math.max(r.top, view.top), bottom = Math.min(r.bottom, view.bottom);
      if (right - left < 2 || bottom - top < 2) continue;
      boxes.push({ el, root, left, right, top, bottom, h: r.height });
    }
  }
  boxes.sort((a, b) => a.top - b.top);
  const reported = new Set();
  for (let i = 0; i < boxes.length; i++) {
    const a = boxes[i];
    for (let j = i + 1; j < boxes.length && boxes[j].top < a.bottom; j++) {
      const b = boxes[j];
      if (a.el === b.el || a.root !== b.root) continue;
      const w = Math.min(a.right, b.right) - Math.max(a.left, b.left);
      const h = Math.min(a.bottom, b.bottom) - Math.max(a.top, b.top);
      // Line boxes of neighbouring lines touch through their font's ascent and descent: count only a real crossing.
      if (w <= 2 || h < 0.5 * Math.min(a.h, b.h)) continue;
      const key = path(a.el) + '|' + path(b.el);
      if (reported.has(key) || allowed('overlap', a.el) || allowed('overlap', b.el)) continue;
      reported.add(key);
      faults.push({ check: 'overlap', path: path(a.el), text: text(a.el) + ' ⟷ ' + path(b.el) + ' "' + text(b.el) + '"' });
    }
  }

  // Controls named to assistive technology, with text rather than raw keys.
  const nameOf = (el) => {
    const by = el.getAttribute('aria-labelledby');
    if (by) return by.split(/\s+/).map((id) => document.getElementById(id)?.textContent ?? '').join(' ').trim();
    const label = el.getAttribute('aria-label');
    if (label && label.trim()) return label.trim();
    if (el.labels && el.labels.length) return [...el.labels].map((l) => l.textContent).join(' ').trim();
    const own = [...el.childNodes].map((n) => (n.nodeType === 3 ? n.data : n.nodeType === 1 && n.getAttribute('aria-hidden') !== 'true' ? (n.getAttribute('aria-label') ?? n.textContent) : '')).join('').trim();
    if (own && !/^(INPUT|SELECT|TEXTAREA)$/.test(el.tagName)) return own;
    return (el.getAttribute('title') ?? el.getAttribute('placeholder') ?? own ?? '').trim();
  };
  for (const control of document.body.querySelectorAll(CONTROLS)) {
    if (control.getAttribute('aria-hidden') === 'true' || control.closest('[aria-hidden=true], [inert]')) continue;
    if (control.matches('[tabindex="0"]') && !control.getAttribute('role')) continue;
    if (!shown(control) || srOnly(control)) continue;
    const r = control.getBoundingClientRect();
    if (r.width === 0 || r.height === 0) continue;
    const name = nameOf(control);
    if (!name) add('name', control, ' [no accessible name]');
    else if (name.includes('⟦')) add('name', control, ' [named "' + name.slice(0, 60) + '"]');
  }
  return faults;
}
`;

/**
 * Runs the check in the session's current window; throws with each fault's
 * check, element path and text. `what` names the picture in the message.
 */
export async function checkLayout(session, what) {
  const faults = await session.execAsync(PAGE_CHECK, [LAYOUT_ALLOW]);
  if (faults.length === 0) return;
  const lines = faults.slice(0, 25).map((f) => `  ${f.check}: ${f.path} "${f.text}"`);
  if (faults.length > 25) lines.push(`  … and ${faults.length - 25} more`);
  throw new Error(`layout check failed on ${what}:\n${lines.join('\n')}`);
}
