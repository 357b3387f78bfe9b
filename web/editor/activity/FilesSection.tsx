// The editor's attachments section: the task's files, the copies running for
// it and the files refused for size. Adding needs the attachment file
// service; without it the section lists and removes only.
import { useI18n } from '../../app/AppRoot';
import { K } from '../../core/k';
import { useAttachmentFiles, type AttachmentFiles } from '../../desktop/attachments/use-attachment-files';
import { Icon } from '../../ui/icon';
import { Button } from '../../ui/kit/Button';
import { classNames } from '../../ui/kit/class-names';
import { IconButton } from '../../ui/kit/IconButton';
import { InlineMessage } from '../../ui/kit/InlineMessage';
import { ProgressBar } from '../../ui/kit/ProgressBar';
import { CountBadge } from '../../ui/kit/badges';
import { useTaskActivity } from './use-task-activity';

type FileRow = { readonly id: string; readonly name: string; readonly sizeBytes: number | null; readonly missing: boolean };

function Uploads({ files }: { readonly files: AttachmentFiles }) {
  const i18n = useI18n();
  return (
    <>
      {files.uploads.map((u) => (
        <li key={u.id} className="file-row is-uploading">
          <Icon name="obj.file" size="sm" />
          <span className="file-row__name"><bdi dir="auto">{u.name}</bdi></span>
          <ProgressBar size="sm" v={u.ratio} label={i18n.tt('files.uploading')} />
          <IconButton icon="act.close" size="xs" label={i18n.tt('files.cancelUploadNamed', { name: u.name })} onClick={() => files.cancel(u.id)} />
        </li>
      ))}
    </>
  );
}

export function FilesSection({ taskId }: { readonly taskId: string }) {
  const i18n = useI18n();
  const a = useTaskActivity(taskId);
  const files = useAttachmentFiles(a.app, taskId, a.rows.attachments);
  if (!a.vm?.task) return null;
  const editable = !a.vm.task.readonly;
  const missing = new Set(files?.missing ?? []);
  const rows: FileRow[] = a.vm.files.map((f) => ({ ...f, missing: f.missing || missing.has(f.id) }));
  const menuFor = a.ui.overlay?.type === 'menu' && a.ui.overlay.menu === 'file' ? a.ui.menuFor : null;
  const openMenu = (index: number) => a.app.ui.patch({ menuFor: `f${index}`, overlay: { type: 'menu', menu: 'file', anchor: 'anchor-file', arg: String(index) } });
  const max = i18n.fmt.size(K.attachmentMaxMb * 1024 * 1024);
  return (
    <section id="sec-files" className={classNames('editor-section files', files?.dropTarget && 'is-drop-target')} aria-labelledby="sec-files-h">
      <h2 id="sec-files-h" className="editor-section__title">{i18n.tt('files.title')} {rows.length > 0 ? <CountBadge n={rows.length} /> : null}</h2>
      {rows.length > 0 || (files?.uploads.length ?? 0) > 0 ? (
        <ul className="files__list">
          {rows.map((f, index) => (
            <li key={f.id} className={classNames('file-row', f.missing && 'is-missing')} data-file-id={f.id}>
              <Icon name="obj.file" size="sm" />
              <span className="file-row__name"><bdi dir="auto">{f.name}</bdi></span>
              {f.missing
                ? <span className="file-row__meta t-caption time-warn"><Icon name="fb.warning" size="xs" /> {i18n.tt('attach.missing')}</span>
                : <span className="file-row__meta t-caption t-secondary">{f.sizeBytes === null ? '' : i18n.fmt.size(f.sizeBytes)}</span>}
              {editable ? (
                <IconButton icon="act.more" size="xs" label={i18n.tt('files.actions', { name: f.name })} popup="menu" expanded={menuFor === `f${index}`}
                  act="fileMenu" arg={String(index)} id={menuFor === `f${index}` ? 'anchor-file' : undefined} onClick={() => openMenu(index)} />
              ) : null}
            </li>
          ))}
          {files ? <Uploads files={files} /> : null}
        </ul>
      ) : null}
      {files?.tooLarge.map((name) => <InlineMessage key={name} tone="error">{i18n.tt('files.tooLarge', { name, max })}</InlineMessage>)}
      {editable && files ? (
        <div className="files__add col col--4">
          <Button size="sm" variant="secondary" icon="act.add" label={i18n.tt('files.add')} onClick={files.add} />
          <span className="t-caption t-secondary">{i18n.tt('attach.localOnly')}</span>
        </div>
      ) : null}
      {files?.dropTarget ? <div className="files__drop" aria-hidden="true">{i18n.tt('attach.drop')}</div> : null}
    </section>
  );
}
