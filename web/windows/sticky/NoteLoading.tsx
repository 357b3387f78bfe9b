// What the sticky list window shows while its data loads, once the wait has
// lasted: a field that cannot be used yet, three placeholder rows, and the foot's line.
import { useI18n } from '../../app/AppRoot';
import { SkeletonRows } from '../../ui/kit/Skeleton';
import { protoStyle } from '../../ui/style/proto-style';

export function NoteLoadingBody() {
  const { tt } = useI18n();
  return (
    <>
      <div className="win-qa is-disabled" inert>
        <input className="input input--sm" type="text" disabled placeholder={tt('win.stickyAdd')} aria-label={tt('win.stickyAdd')} />
      </div>
      <span className="sr-only" role="status">{tt('common.loading')}</span>
      <SkeletonRows count={3} />
    </>
  );
}

export function NoteLoadingFoot() {
  return <div className="sticky-foot" aria-hidden="true"><span className="skeleton sk-line sk-line--sm" style={protoStyle('external.8b145917')} /></div>;
}
