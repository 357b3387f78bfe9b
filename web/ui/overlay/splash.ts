// The hand-over from the splash the page paints before any script runs to the
// rendered application: the splash is lifted out of the container before the
// first render, then cross-fades with the application once it has rendered.
import { K } from '../../core/k';
import { applyStyleHook } from './style-hooks';

type Frame = (callback: () => void) => unknown;
type Animate = (element: HTMLElement, from: number, to: number, ms: number) => { finished?: Promise<unknown> } | undefined;

export type FadeOptions = {
  readonly reduced: boolean;
  readonly ms?: number;
  readonly frame?: Frame;
  readonly animate?: Animate;
  readonly log?: (message: string, detail?: unknown) => void;
};

/** Takes the visible splash out of the container, as a fixed overlay on the body. */
export function takeSplash(container: HTMLElement): HTMLElement | null {
  const splash = [...container.querySelectorAll<HTMLElement>('[data-splash-role]')].find((el) => !el.hidden);
  if (!splash) return null;
  const body = container.ownerDocument.body;
  body.append(splash);
  applyStyleHook(splash, 'boot-splash-overlay', ['fixed', 0]);
  return splash;
}

const defaultFrame: Frame = (callback) => globalThis.requestAnimationFrame(() => callback());

const defaultAnimate: Animate = (element, from, to, ms) =>
  element.animate([{ opacity: from }, { opacity: to }], { duration: ms, easing: 'linear', fill: 'forwards' });

/** Shows the rendered root: a fade from the splash, or from nothing when there is none. */
export function fadeOutSplash(root: HTMLElement, splash: HTMLElement | null, options: FadeOptions): void {
  const { reduced, ms = K.splashFadeMs, frame = defaultFrame, animate = defaultAnimate } = options;
  const log = options.log ?? ((m: string, d?: unknown) => console.warn(m, d ?? ''));
  if (!splash) {
    if (reduced) return;
    try {
      animate(root, 0, 1, ms);
    } catch (error) {
      log('[boot] the fade-in could not start', error);
    }
    return;
  }
  if (reduced) {
    splash.remove();
    return;
  }
  const giveUp = (error: unknown) => {
    log('[boot] the splash hand-off failed; showing the app at once', error);
    root.style.removeProperty('opacity');
    applyStyleHook(splash, 'boot-splash-release');
    splash.remove();
  };
  try {
    root.style.setProperty('opacity', '0');
    frame(() =>
      frame(() => {
        try {
          const out = animate(splash, 1, 0, ms);
          animate(root, 0, 1, ms);
          root.style.removeProperty('opacity');
          const finished = out?.finished ?? new Promise((r) => setTimeout(r, ms));
          finished.then(() => splash.remove(), giveUp);
        } catch (error) {
          giveUp(error);
        }
      }),
    );
  } catch (error) {
    giveUp(error);
  }
}
