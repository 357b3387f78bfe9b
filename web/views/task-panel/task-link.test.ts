import { describe, expect, it } from 'vitest';
import { taskLink, type TaskLinkContext } from './task-link';

const ctx = (over: Partial<TaskLinkContext>): TaskLinkContext => ({
  web: false, source: 'device', webAppOrigin: null, onlineOrigin: 'https://app.example', serverOrigin: null, pageOrigin: null,
  scheme: 'nivora', ...over,
});

describe('taskLink', () => {
  // The scheme link only outside a browser on the device's own data; every other
  // case picks an origin in a fixed order and drops its trailing slashes.
  it.each([
    ['device source on the desktop', ctx({}), 'nivora://tasks/t1'],
    ['a dev build keeps its own scheme', ctx({ scheme: 'nivora-dev' }), 'nivora-dev://tasks/t1'],
    ['online source uses the online origin', ctx({ source: 'online' }), 'https://app.example/tasks/t1'],
    ['web-app origin wins when set', ctx({ source: 'online', webAppOrigin: 'https://web.example/' }), 'https://web.example/tasks/t1'],
    ['server source uses the server origin', ctx({ source: 'server', serverOrigin: 'https://srv.example//', pageOrigin: 'https://page.example' }), 'https://srv.example/tasks/t1'],
    ['server source falls back to the page origin', ctx({ source: 'server', pageOrigin: 'https://page.example' }), 'https://page.example/tasks/t1'],
    ['server source without either uses the online origin', ctx({ source: 'server' }), 'https://app.example/tasks/t1'],
    ['device source in a browser uses the page origin', ctx({ web: true, pageOrigin: 'https://page.example' }), 'https://page.example/tasks/t1'],
    ['device source in a browser without a page origin', ctx({ web: true }), 'https://app.example/tasks/t1'],
  ])('%s', (_label, c, link) => {
    expect(taskLink(c, 't1')).toBe(link);
  });

  it.each([
    ['scheme', ctx({})],
    ['origin', ctx({ source: 'online' })],
  ])('percent-encodes the id in a %s link', (_label, c) => {
    expect(taskLink(c, 'a/b c?d')).toMatch(/\/tasks\/a%2Fb%20c%3Fd$/);
  });
});
