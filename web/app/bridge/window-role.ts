// The roles a window can have: the host opens each window for one of them.
export const windowRoles = ['main', 'sticky', 'stickyTask', 'stickyNext', 'stickySmart', 'compact', 'timer', 'task', 'capture'] as const;
export type WindowRole = (typeof windowRoles)[number];
