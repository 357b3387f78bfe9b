// The AI provider choices of the settings, in grid order.

export type AiProviderId = 'off' | 'demo' | 'local' | 'cloud';
export type AiProviderChoice = { readonly id: AiProviderId; readonly comingSoon: boolean; readonly needsSource?: true };

export function aiProviders(onlineAiAvailable: boolean): readonly AiProviderChoice[] {
  return [
    { id: 'off', comingSoon: false },
    { id: 'demo', comingSoon: false },
    { id: 'local', comingSoon: true },
    onlineAiAvailable ? { id: 'cloud', comingSoon: false } : { id: 'cloud', comingSoon: false, needsSource: true },
  ];
}

export const isProviderUnavailable = (choice: AiProviderChoice): boolean => choice.comingSoon || choice.needsSource === true;
export const isCloudProvider = (id: string): boolean => id === 'cloud';
