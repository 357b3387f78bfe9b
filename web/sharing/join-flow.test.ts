// The join flow over the app's real router: a "join" route or a delivered
// join link lands on the sharing page with the code waiting for it once.
import { describe, expect, it } from 'vitest';
import { createRouter } from '../app/routing/router';
import { onJoinIntent, startJoinFlow, takeJoinIntent, watchJoinRoutes, type JoinLinkSource } from './join-flow';

const routerAt = (initial: Parameters<typeof createRouter>[0]['initial']) => createRouter({ today: () => '2026-03-02', initial });

describe('join flow', () => {
  it('replaces the join route with the sharing page and leaves the code once', () => {
    const app = {};
    const router = routerAt({ view: 'join', code: '7KQ2M9XZ' });
    const stop = watchJoinRoutes(app, router, null, () => {});
    expect(router.current).toMatchObject({ view: 'sharing' });
    expect(router.canBack).toBe(false);
    expect(takeJoinIntent(app)).toEqual({ code: '7KQ2M9XZ', focusJoin: true });
    expect(takeJoinIntent(app)).toBeNull();
    stop();
  });

  it('opens delivered join links and ignores other links', async () => {
    const app = {};
    const router = routerAt({ view: 'timeline' });
    let deliver: (urls: readonly string[]) => void = () => {};
    const links: JoinLinkSource = { listen: async (handler) => ((deliver = handler), () => {}) };
    let heard = 0;
    onJoinIntent(app, () => (heard += 1));
    const stop = watchJoinRoutes(app, router, links, () => {});
    await Promise.resolve();
    deliver(['nivora://task/abc', 'https://x.example/join/7KQ2M9XZ']);
    expect(router.current).toMatchObject({ view: 'timeline' });
    deliver(['nivora://join/7kq2-m9xz']);
    expect(router.current).toMatchObject({ view: 'sharing' });
    expect(router.canBack).toBe(true);
    expect(takeJoinIntent(app)).toEqual({ code: '7KQ2M9XZ', focusJoin: true });
    expect(heard).toBe(1);
    stop();
  });

  it('says when links cannot be watched, and goes to the page without a code', () => {
    const lines: string[] = [];
    const app = {};
    const router = routerAt({ view: 'timeline' });
    watchJoinRoutes(app, router, null, (line) => lines.push(line))();
    expect(lines).toEqual(['[join links] native link watching unavailable']);
    startJoinFlow(app, router, null);
    expect(router.current).toMatchObject({ view: 'sharing' });
    expect(takeJoinIntent(app)).toBeNull();
  });
});
