// The bare title bar of the crash and boot screens: the product mark and the
// window controls, which still work when the rest of the page does not.
import { useApp, useI18n } from '../../app/AppRoot';
import { IconButton } from '../../ui/kit/IconButton';

/** `onFail`: told when a window command failed, besides the log line. */
export function ExternalTitleBar({ scope, link, onFail }: { readonly scope: 'crash' | 'boot' | 'tour'; readonly link?: string; readonly onFail?: () => void }) {
  const app = useApp();
  const { tt } = useI18n();
  const w = app.platform.windows;
  const run = (command: string, step: () => Promise<unknown>) => () =>
    void step().catch(() => {
      console.error(`[${scope}] the ${command} command failed`);
      onFail?.();
    });
  const name = tt('app.name');
  return (
    <header className="ext-titlebar" role="banner">
      <span className="ext-titlebar__mark" aria-hidden="true" />
      {link ? <a className="ext-titlebar__name" href={link} target="_blank" rel="noreferrer">{name}</a>
        : <span className="ext-titlebar__name">{name}</span>}
      <div className="ext-titlebar__controls" role="group" aria-label={tt('ext.window')}>
        <IconButton icon="win.minimize" label={tt('win.minimize')} tabIndex={-1} onClick={run('minimize', w.minimize)} />
        <IconButton icon="win.maximize" label={tt('win.maximize')} tabIndex={-1} onClick={run('maximize', w.toggleMaximize)} />
        <IconButton icon="win.close" label={tt('win.close')} tabIndex={-1} cls="icon-btn--close" onClick={run('close', () => w.close())} />
      </div>
    </header>
  );
}
