// The editor's sections, in order. Each section owns its "sec-" id; a section
// not built yet shows a stand-in with its heading, so the jump bar still lands.
import type { ReactNode } from 'react';
import { useI18n } from '../app/AppRoot';
import { SubtasksSection } from '../views/task-panel/SubtasksSection';
import { ActivitySection } from './activity/ActivitySection';
import { FilesSection } from './activity/FilesSection';
import { DetailsSection } from './details/DetailsSection';

export type SectionProps = {
  readonly taskId: string;
  /** False while the task is not resolved: the time section waits for it. */
  readonly resolved: boolean;
};

function StandIn({ id, titleKey }: { readonly id: string; readonly titleKey: string }) {
  const { tt } = useI18n();
  return (
    <section id={`sec-${id}`} className="editor-section" aria-labelledby={`sec-${id}-h`}>
      <h2 id={`sec-${id}-h`} className="editor-section__title">{tt(titleKey)}</h2>
    </section>
  );
}

/** In order: details, sub-tasks, time (resolved tasks only), files, the AI card, activity. */
export function EditorSections({ taskId, resolved }: SectionProps): ReactNode {
  return (
    <>
      <DetailsSection taskId={taskId} />
      <SubtasksSection taskId={taskId} />
      {resolved ? <StandIn id="time" titleKey="time.title" /> : null}
      <FilesSection taskId={taskId} />
      <ActivitySection taskId={taskId} />
    </>
  );
}
