// What the side panel shows instead of an editor: a close-only header over the
// loading skeleton, or over the view of a task that cannot be shown.
import { useI18n } from '../app/AppRoot';
import { IconButton } from '../ui/kit/IconButton';
import { Skeleton } from '../ui/kit/Skeleton';
import { protoStyle } from '../ui/style/proto-style';

export function PanelCloseHeader({ onClose }: { readonly onClose: () => void }) {
  const { tt } = useI18n();
  return (
    <div className="editor-head editor-head--close">
      <IconButton icon="act.close" size="sm" label={tt('common.close')} kbd="Escape" act="closePanel" onClick={onClose} />
    </div>
  );
}

const PILLS = [56, 64, 40, 80, 56] as const;
const VALUES = [58, 72, 64, 50, 80, 44] as const;

export function EditorSkeleton() {
  const { tt } = useI18n();
  return (
    <div className="editor-skel" role="status" aria-busy="true">
      <span className="sr-only">{tt('task.loading')}</span>
      <div className="editor-title" aria-hidden="true"><Skeleton shape="check" /><Skeleton w={70} /></div>
      <div className="jump-bar" aria-hidden="true">
        {PILLS.map((px, i) => <span key={i} className="skeleton sk-chip" style={protoStyle('overlays.9f3221a7', [px])} />)}
      </div>
      <div className="editor-card" aria-hidden="true">
        {VALUES.map((w, i) => <div key={i} className="prop"><Skeleton shape="line-sm" w={60} /><Skeleton w={w} /></div>)}
      </div>
    </div>
  );
}
