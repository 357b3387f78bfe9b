// The AI surfaces' callout: the assistant's icon, a title, a line and actions.
import type { ReactNode } from 'react';
import { Icon } from '../../ui/icon';

export function AiCallout({ title, text, actions, titleId }: { readonly title: string; readonly text: string; readonly actions: ReactNode; readonly titleId?: string }) {
  return (
    <div className="callout ai-callout" role="group" aria-labelledby={titleId}>
      <Icon name="tool.ai" />
      <div className="ai-callout__body">
        <p className="callout__title" id={titleId} tabIndex={titleId ? -1 : undefined}>{title}</p>
        <p>{text}</p>
        <div className="ai-actions">{actions}</div>
      </div>
    </div>
  );
}
