// The card's dependency rows, between the start date and the repeat rule.
// They come from the views' dependencies section once that is built.
export function DependenciesSlot(_props: { readonly taskId: string; readonly readOnly: boolean }) {
  return null;
}
