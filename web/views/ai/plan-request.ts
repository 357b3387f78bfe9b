// What a plan request may carry: the names of the user's lists and projects
// that can take tasks, and the request built from the dialog's fields.
import { localDateOf, zoneOffsetMinutes, type ZoneFn } from '../../core/calendar/zone';
import type { AiPlanRequest, AiPlanTarget } from '../../ai/ai-types';
import type { PlanNames } from './plan-draft';
import { isBadPlanDate } from './PlanEditPanel';

export const aiPlanGoalMax = 2000;
const timeZoneChars = 64;

export type PlanRequest = AiPlanRequest;

const two = (n: number) => String(n).padStart(2, '0');

/** "UTC+03:00" for an offset of 180 minutes east, "UTC-05:30" west. */
export function utcOffsetLabel(offsetMinutes: number): string {
  const rounded = Math.round(offsetMinutes);
  const abs = Math.abs(rounded);
  return `UTC${rounded >= 0 ? '+' : '-'}${two(Math.floor(abs / 60))}:${two(abs % 60)}`;
}

/** The finish-by text is refused: not empty and not a real day from today on. */
export const finishByError = (finishBy: string, today: string): boolean => isBadPlanDate(finishBy, today);

export type PlanFields = { readonly goal: string; readonly finishBy: string; readonly target: string; readonly useNames: boolean };

function targetOf(target: string, names: PlanNames): AiPlanTarget | null {
  const at = target.indexOf(':');
  if (at < 0) return null;
  const kind = target.slice(0, at);
  const id = target.slice(at + 1);
  const rows = kind === 'project' ? names.projects : kind === 'list' ? names.lists : [];
  const hit = rows.find((r) => r.id === id);
  return hit ? { kind: kind === 'project' ? 'project' : 'list', name: hit.name } : null;
}

export function aiPlanRequestOf(fields: PlanFields, names: PlanNames, now: Date, zone: ZoneFn = zoneOffsetMinutes): PlanRequest {
  const sent = fields.useNames ? names : { lists: [], projects: [] };
  const zoneText = utcOffsetLabel(zone(now.getTime())).slice(0, timeZoneChars);
  return {
    goal: fields.goal.trim().slice(0, aiPlanGoalMax),
    today: localDateOf(now.toISOString(), zone),
    timeZone: zoneText === '' ? 'UTC' : zoneText,
    finishBy: fields.finishBy === '' ? null : fields.finishBy,
    target: targetOf(fields.target, sent),
    lists: sent.lists.map((l) => l.name),
    projects: sent.projects.map((p) => p.name),
  };
}

/** The request again, keeping only names that still exist. */
export function recheckPlanRequest(request: PlanRequest, names: PlanNames): PlanRequest {
  const lists = new Set(names.lists.map((l) => l.name));
  const projects = new Set(names.projects.map((p) => p.name));
  const target = request.target && (request.target.kind === 'list' ? lists : projects).has(request.target.name) ? request.target : null;
  return { ...request, target, lists: request.lists.filter((n) => lists.has(n)), projects: request.projects.filter((n) => projects.has(n)) };
}
