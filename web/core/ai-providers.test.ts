import { describe, expect, it } from 'vitest';
import { aiProviders, isCloudProvider, isProviderUnavailable } from './ai-providers';

describe('aiProviders', () => {
  it.each([
    ['without online AI', false, [false, false, true, true]],
    ['with online AI', true, [false, false, true, false]],
  ])('orders the four choices and marks the unavailable ones %s', (_label, online, unavailable) => {
    const choices = aiProviders(online);
    expect(choices.map((c) => c.id)).toEqual(['off', 'demo', 'local', 'cloud']);
    expect(choices.map(isProviderUnavailable)).toEqual(unavailable);
    expect(choices[2]?.comingSoon).toBe(true);
    expect(choices[3]?.needsSource).toBe(online ? undefined : true);
  });

  it('knows the cloud provider', () => {
    expect(['off', 'demo', 'local', 'cloud'].map(isCloudProvider)).toEqual([false, false, false, true]);
  });
});
