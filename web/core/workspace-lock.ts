// Which project of the current scope is behind the PIN.

export type LockModel = {
  readonly projects: readonly {
    readonly project: { readonly id: string; readonly name: string; readonly color: string | null };
    readonly hidden: boolean;
  }[];
};

export type LockedProject = { readonly id: string; readonly name: string; readonly color: string | null };

/** The scope's project while it is locked away (hidden), else null. */
export function lockedProjectOf(input: { readonly model: LockModel; readonly scope?: string | null }): {
  readonly lockedProject: LockedProject | null;
} {
  const { scope } = input;
  if (scope === null || scope === undefined) return { lockedProject: null };
  const row = input.model.projects.find((p) => p.project.id === scope);
  if (row === undefined || !row.hidden) return { lockedProject: null };
  const { id, name, color } = row.project;
  return { lockedProject: { id, name, color } };
}
