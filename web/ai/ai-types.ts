// The provider interface and the records AI requests carry.
import type { Level } from '../core/levels';

export type AiLang = 'en' | 'ar';
export type AiDue = 'overdue' | 'today' | 'future' | 'done' | null;
export type AiLevel = 'low' | 'medium' | 'high';

export type AiCopy = {
  tt(key: string, params?: Record<string, unknown>): string;
  /** The texts of the message in every language, non-text entries left out. */
  all(key: string): readonly string[];
};

export type AiTaskInput = {
  readonly title: string;
  readonly notes: string | null;
  readonly subtasks?: readonly string[];
  readonly due: AiDue;
};

export type AiSubtaskSuggestion = { readonly title: string; readonly preselected: boolean };
export type AiPriorityAnswer = { readonly importance: AiLevel; readonly urgency: AiLevel; readonly reason: string };

export type AiWeekInput = {
  readonly scope: string | null;
  readonly doneThisWeek: number;
  readonly overdue: number;
  readonly tasks: readonly { readonly id: string; readonly title: string }[];
};

export type AiPlanTarget = { readonly kind: 'list' | 'project'; readonly name: string };

export type AiPlanRequest = {
  readonly goal: string;
  readonly today: string;
  readonly timeZone: string;
  readonly finishBy: string | null;
  readonly target: AiPlanTarget | null;
  readonly lists: readonly string[];
  readonly projects: readonly string[];
};

export type AiPlanProject = { readonly ref: string; readonly name: string; readonly isNew: boolean };
export type AiPlanList = { readonly ref: string; readonly name: string; readonly isNew: boolean; readonly projectRef: string | null };
export type AiPlanTask = {
  readonly ref: string;
  readonly title: string;
  readonly notes: string | null;
  readonly importance: Level;
  readonly urgency: Level;
  readonly due: string | null;
  readonly start: string | null;
  readonly estimateMinutes: number | null;
  readonly listRef: string;
  readonly parentRef: string | null;
};
export type AiPlan = {
  readonly projects: readonly AiPlanProject[];
  readonly lists: readonly AiPlanList[];
  readonly tasks: readonly AiPlanTask[];
};

export type AiRequestOptions = { readonly signal?: AbortSignal; readonly copy: AiCopy };
export type AiPlanOptions = AiRequestOptions & { readonly lang: AiLang };

export type AiPlanner = { plan(request: AiPlanRequest, options: AiPlanOptions): Promise<AiPlan> };

export type AiProvider = {
  readonly suggestSubtasks?: (input: AiTaskInput, options: AiRequestOptions) => Promise<readonly AiSubtaskSuggestion[]>;
  readonly prioritize?: (input: AiTaskInput, options: AiRequestOptions) => Promise<AiPriorityAnswer>;
  readonly summarize?: (input: AiWeekInput, options: AiRequestOptions) => Promise<string>;
  readonly plan?: (request: AiPlanRequest, options: AiPlanOptions) => Promise<AiPlan>;
};

export type AiProviderName = { readonly key: string } | { readonly text: string };
export type AiAvailabilityKind = 'available' | 'coming-soon' | 'not-configured';
export type AiProviderMeta = {
  readonly name: AiProviderName;
  readonly availability: AiAvailabilityKind;
  readonly needsNetwork: boolean;
  readonly requiresConsent: boolean;
};
export type AiProviderChoice = { readonly meta: AiProviderMeta; readonly provider: AiProvider | null };

/** One before the last is preselected: [on], [on, off], [on, on, off]. */
export function withPreselection(titles: readonly string[]): AiSubtaskSuggestion[] {
  return titles.map((title, i) => ({ title, preselected: i === 0 || i < titles.length - 1 }));
}
