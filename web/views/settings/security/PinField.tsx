// A PIN input: secret, numeric, never revealed; keeps only digits, with
// Arabic-Indic digits folded to ASCII as they are typed. The digits live only
// in the input itself.
import type { RefObject } from 'react';
import { useI18n } from '../../../app/AppRoot';
import { foldArabicDigits } from '../../../core/text-fold';
import { K } from '../../../core/k';
import { FormField } from '../../../ui/kit/FormField';
import { PasswordField } from '../../../ui/kit/PasswordField';

export const pinDigits = (text: string): string => foldArabicDigits(text).replace(/[^0-9]/g, '');

// The digits stay in the input alone, never in component state.
function keepDigits(input: HTMLInputElement | null, text: string): void {
  const digits = pinDigits(text);
  if (input && input.value !== digits) input.value = digits;
}

export type PinFieldProps = {
  readonly label: string;
  readonly inputRef: RefObject<HTMLInputElement | null>;
  readonly hint?: boolean;
  readonly error?: string;
  readonly disabled?: boolean;
  readonly autofocus?: boolean;
  readonly name: string;
};

export function PinField(p: PinFieldProps) {
  const { tt } = useI18n();
  const rule = p.hint ? tt('lock.pinRule', { pinMin: K.pinMin, pinMax: K.pinMax }) : undefined;
  return (
    <FormField label={p.label} error={p.error} hint={p.error ? undefined : rule}>
      <PasswordField inputRef={p.inputRef} onValueChange={(text) => keepDigits(p.inputRef.current, text)}
        inputmode="numeric" autocomplete="off" noReveal error={Boolean(p.error)} disabled={p.disabled}
        inputAttrs={{ 'data-pin': p.name, ...(p.autofocus ? { 'data-autofocus': '' } : {}) }} />
    </FormField>
  );
}
