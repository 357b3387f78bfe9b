import type { FamilyMessages } from '../entry';

// The refusal of a move whose target makes no sense.
export const familyMessages: FamilyMessages = {
  'ti.invalid': ['Can’t move the task there', 'لا يمكن نقل المهمة إلى هناك'],
};
