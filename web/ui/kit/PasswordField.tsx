// A password: left to right, revealable, warning while Caps Lock is on.
import { useState, type KeyboardEvent } from 'react';
import { useI18n } from '../../app/AppRoot';
import { IconButton } from './IconButton';
import { InlineMessage } from './InlineMessage';
import { TextField, type TextFieldProps } from './TextField';

export type PasswordFieldProps = Omit<TextFieldProps, 'type' | 'trail' | 'secret'> & { readonly noReveal?: boolean };

export function PasswordField({ noReveal, ...rest }: PasswordFieldProps) {
  const { t, tt } = useI18n();
  const [shown, setShown] = useState(false);
  const [caps, setCaps] = useState(false);
  const readCaps = (e: KeyboardEvent<HTMLInputElement>) => setCaps(e.getModifierState?.('CapsLock') ?? false);
  return (
    <>
      <TextField
        ltr
        {...rest}
        secret
        type={shown ? 'text' : 'password'}
        onKeyDown={(e) => {
          readCaps(e);
          rest.onKeyDown?.(e);
        }}
        onKeyUp={readCaps}
        trail={noReveal ? null : (
          <IconButton icon={shown ? 'tool.hide' : 'tool.show'} label={tt(shown ? 'ext.f.hide' : 'ext.f.show')} pressed={shown} size="sm" onClick={() => setShown(!shown)} />
        )}
      />
      {caps ? <InlineMessage tone="warning">{t('auth.capsLock')}</InlineMessage> : null}
    </>
  );
}
