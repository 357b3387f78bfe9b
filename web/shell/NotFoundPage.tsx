// The page of a route that did not parse, with the way back to upcoming.
import { useI18n } from '../app/AppRoot';
import { Button } from '../ui/kit/Button';
import { EmptyState } from '../ui/kit/structure';

export function NotFoundPage({ onGoUpcoming }: { readonly onGoUpcoming: () => void }) {
  const { tt } = useI18n();
  return (
    <EmptyState icon="fb.notFound" title={tt('ext.404.title')} body={tt('ext.404.body')}
      actions={<Button variant="primary" label={tt('task.goUpcoming')} onClick={onGoUpcoming} />} />
  );
}
