// The bulk tags dialog: a checkbox per live tag; the picked tags are added
// to every picked task.
import { useEffect, useState } from 'react';
import { useApp, useI18n } from '../../app/AppRoot';
import type { Tag } from '../../core/records/records';
import { Button } from '../../ui/kit/Button';
import { CheckField } from '../../ui/kit/Checkbox';
import { Dialog } from '../../ui/kit/Dialog';
import { FormActions } from '../../ui/kit/FormActions';
import { InlineMessage } from '../../ui/kit/InlineMessage';
import { useUiState } from '../../ui/shell/app-hooks';
import { runBulkAction } from './bulk-actions';

const close = (app: ReturnType<typeof useApp>) => {
  if (app.ui.get().overlay?.type === 'bulkTags') app.ui.patch({ overlay: null });
};

export function BulkTagsDialog({ drawn }: { readonly drawn: readonly string[] }) {
  const app = useApp();
  const { tt } = useI18n();
  const ui = useUiState(app);
  const open = ui.overlay?.type === 'bulkTags';
  const [tags, setTags] = useState<readonly Tag[] | null>(null);
  const [picked, setPicked] = useState<ReadonlySet<string>>(new Set());
  const [none, setNone] = useState(false);
  const [busy, setBusy] = useState(false);
  useEffect(() => {
    if (!open) return;
    setPicked(new Set());
    setNone(false);
    let live = true;
    const load = () => app.data.load().then(() => {
      if (live) setTags(app.data.snapshot().tags.filter((t) => t.deletedAt === null));
    }).catch(() => {
      close(app);
      app.feedback.error({ key: 'admin.err.generic', group: 'bulk:tags', retry: () => app.ui.patch({ overlay: { type: 'bulkTags' } }) });
    });
    void load();
    return () => {
      live = false;
    };
  }, [app, open]);
  if (!open || tags === null) return null;
  const apply = async () => {
    if (busy) return;
    if (picked.size === 0) return setNone(true);
    setBusy(true);
    try {
      await runBulkAction(app, 'tags', drawn, { tagIds: [...picked] });
    } finally {
      setBusy(false);
      close(app);
    }
  };
  const toggle = (id: string, on: boolean) => {
    setNone(false);
    setPicked((now) => {
      const next = new Set(now);
      if (on) next.add(id);
      else next.delete(id);
      return next;
    });
  };
  return (
    <Dialog title={<>{tt('bulk.tagsTitle', { n: ui.selection.size })}</>} desc={tt('bulk.tagsDesc')} size="sm" busy={busy}
      onSubmit={() => void apply()} onClose={() => close(app)}
      footer={<FormActions secondary={<Button label={tt('common.cancel')} disabled={busy} onClick={() => close(app)} />}
        primary={<Button label={tt('bulk.tagsApply')} variant="primary" busy={busy} act="bulkTagsApply" onClick={() => void apply()} />} />}>
      {none ? <div className="dialog__error"><InlineMessage tone="error">{tt('bulk.tagsNone')}</InlineMessage></div> : null}
      <div className="bulk-tags">
        {tags.map((t) => <CheckField key={t.id} label={t.name} state={picked.has(t.id)} act="bulkTag" arg={t.id} onToggle={(on) => toggle(t.id, on)} />)}
      </div>
    </Dialog>
  );
}
