// What a form field gives the first control inside it: its id and description.
import { createContext, useContext, useRef } from 'react';

export type FieldIds = {
  readonly id: string;
  readonly messageId: string | null;
  readonly countId: string | null;
  /** The claim slot: the first control to ask holds it. */
  readonly claim: { owner: object | null };
};

export const FieldContext = createContext<FieldIds | null>(null);

export type ClaimedField = { readonly id: string; readonly describedBy: string | undefined } | null;

/** The field's id and description for the first control that asks; null for the rest. */
export function useFieldClaim(): ClaimedField {
  const field = useContext(FieldContext);
  const token = useRef<object>({});
  if (!field) return null;
  if (field.claim.owner === null) field.claim.owner = token.current;
  if (field.claim.owner !== token.current) return null;
  const describedBy = [field.messageId, field.countId].filter(Boolean).join(' ');
  return { id: field.id, describedBy: describedBy || undefined };
}
