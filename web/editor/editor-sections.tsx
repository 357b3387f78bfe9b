// The editor's sections, in order. Each section owns its "sec-" id, which the
// jump bar scrolls to.
import type { ReactNode } from 'react';
import { AiSuggestedSubtasks } from '../views/ai/AiSuggestedSubtasks';
import { EditorAiCard } from '../views/ai/EditorAiCard';
import { SubtasksSection } from '../views/task-panel/SubtasksSection';
import { ActivitySection } from './activity/ActivitySection';
import { FilesSection } from './activity/FilesSection';
import { DetailsSection } from './details/DetailsSection';
import { TimeSection } from './time/TimeSection';

export type SectionProps = {
  readonly taskId: string;
  /** False while the task is not resolved: the time section waits for it. */
  readonly resolved: boolean;
};

/** In order: details, sub-tasks, time (resolved tasks only), files, the AI card, activity. */
export function EditorSections({ taskId, resolved }: SectionProps): ReactNode {
  return (
    <>
      <DetailsSection taskId={taskId} />
      <SubtasksSection taskId={taskId} ai={<AiSuggestedSubtasks taskId={taskId} />} />
      {resolved ? <TimeSection taskId={taskId} /> : null}
      <FilesSection taskId={taskId} />
      <EditorAiCard taskId={taskId} />
      <ActivitySection taskId={taskId} />
    </>
  );
}
