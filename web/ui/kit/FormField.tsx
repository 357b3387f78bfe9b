// A labelled field: label, optional mark, count, the control and one message.
import { useId, useMemo, type ReactNode } from 'react';
import { useI18n } from '../../app/AppRoot';
import { FieldContext, type FieldIds } from './field-context';
import { InlineMessage } from './InlineMessage';

export type FormFieldProps = {
  readonly label: ReactNode;
  readonly for?: string;
  readonly optional?: boolean;
  readonly count?: ReactNode;
  readonly countOver?: boolean;
  readonly hint?: ReactNode;
  readonly error?: ReactNode;
  readonly success?: ReactNode;
  readonly live?: boolean | 'polite';
  readonly children?: ReactNode;
};

export function FormField(p: FormFieldProps) {
  const { t } = useI18n();
  const generated = `f${useId().replace(/\W/g, '')}`;
  const id = p.for ?? generated;
  const hasMessage = Boolean(p.error || p.success || p.hint);
  const ids: FieldIds = useMemo(
    () => ({ id, messageId: hasMessage ? `${id}-d` : null, countId: p.count !== undefined ? `${id}-c` : null, claim: { owner: null } }),
    [id, hasMessage, p.count],
  );
  return (
    <div className="field">
      <label className="field__label" htmlFor={id}>
        {p.label}
        {p.optional ? <span className="field__opt">{t('form.optional')}</span> : null}
        {p.count !== undefined ? <span className={p.countOver ? 'field__count is-over' : 'field__count'} id={`${id}-c`}>{p.count}</span> : null}
      </label>
      <FieldContext.Provider value={ids}>{p.children}</FieldContext.Provider>
      {p.error ? <InlineMessage tone="error" live={p.live} id={`${id}-d`}>{p.error}</InlineMessage>
        : p.success ? <InlineMessage tone="success" live={p.live} id={`${id}-d`}>{p.success}</InlineMessage>
        : p.hint ? <div className="field__hint" id={`${id}-d`}>{p.hint}</div> : null}
    </div>
  );
}
