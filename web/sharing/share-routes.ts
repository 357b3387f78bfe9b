// The server's share endpoints, and their paths with the parameters filled.

type RouteDef = { readonly id: string; readonly method: 'GET' | 'POST' | 'PATCH' | 'DELETE'; readonly path: string };

export const shareRoutes = Object.freeze({
  listShares: { id: 'A3-EP-190', method: 'GET', path: '/api/shares' },
  createShare: { id: 'A3-EP-191', method: 'POST', path: '/api/shares' },
  stopShare: { id: 'A3-EP-192', method: 'DELETE', path: '/api/shares/:id' },
  listMembers: { id: 'A3-EP-193', method: 'GET', path: '/api/shares/:id/members' },
  inviteByEmail: { id: 'A3-EP-194', method: 'POST', path: '/api/shares/:id/members' },
  acceptForShare: { id: 'A3-EP-195', method: 'POST', path: '/api/shares/:id/accept' },
  listInvites: { id: 'A3-EP-196', method: 'GET', path: '/api/shares/:id/invites' },
  createInvite: { id: 'A3-EP-197', method: 'POST', path: '/api/shares/:id/invites' },
  revokeInvite: { id: 'A3-EP-198', method: 'DELETE', path: '/api/shares/:id/invites/:code' },
  joinByCode: { id: 'A3-EP-199', method: 'POST', path: '/api/shares/join' },
  changeRole: { id: 'A3-EP-200', method: 'PATCH', path: '/api/shares/:id/members/:userId' },
  removeMember: { id: 'A3-EP-201', method: 'DELETE', path: '/api/shares/:id/members/:userId' },
  listInvitations: { id: 'A3-EP-202', method: 'GET', path: '/api/shares/invitations' },
  acceptInvitation: { id: 'A3-EP-203', method: 'POST', path: '/api/shares/invites/:code/accept' },
  declineInvitation: { id: 'A3-EP-204', method: 'POST', path: '/api/shares/invites/:code/decline' },
  undeclineInvitation: { id: 'A3-EP-205', method: 'POST', path: '/api/shares/invites/:code/undecline' },
} as const satisfies Record<string, RouteDef>);

export type ShareRouteName = keyof typeof shareRoutes;

/** The route's path with every ":name" replaced by its URL-encoded value; throws when one is missing. */
export function shareRoutePath(name: ShareRouteName, params: Readonly<Record<string, string>> = {}): string {
  return shareRoutes[name].path.replace(/:([A-Za-z]+)/g, (_match, param: string) => {
    const value = params[param];
    if (value === undefined) throw new Error(`share route ${name}: missing ${param}`);
    return encodeURIComponent(value);
  });
}
