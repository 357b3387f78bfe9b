// Test helper: more accounts on the real server than the one it seeds.

/** Signs a new account up and gives its access token. */
export async function signUp(url: string, email: string): Promise<string> {
  const res = await globalThis.fetch(`${url}/api/auth/signup`, {
    method: 'POST',
    headers: { 'content-type': 'application/json' },
    body: JSON.stringify({ email, password: 'correct-horse-battery-staple' }),
  });
  if (res.status !== 201) throw new Error(`sign-up answered ${res.status}`);
  return ((await res.json()) as { access_token: string }).access_token;
}

/** The platform timers, as the sync transport takes them. */
export const realTimers = { setTimeout: (cb: () => void, ms: number) => setTimeout(cb, ms), clearTimeout: (id: never) => clearTimeout(id) };
