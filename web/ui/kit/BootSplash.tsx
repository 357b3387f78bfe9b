// The boot mark with its loading line: the page's splash in small windows.
import { useI18n } from '../../app/AppRoot';
import { classNames } from './class-names';
import { BootMark } from './marks';

export function BootSplash({ small = false, reduced = false }: { readonly small?: boolean; readonly reduced?: boolean }) {
  const { tt } = useI18n();
  return (
    <div className={classNames('boot-splash', small && 'boot-splash--sm')} role="status">
      <BootMark cls="boot-splash__mark" />
      {reduced
        ? <span className="boot-splash__label">{tt('boot.loadingLabel')}</span>
        : (
          <>
            <span className="sr-only">{tt('boot.loadingLabel')}</span>
            <div className="boot-track" aria-hidden="true"><div className="boot-track__bar" /></div>
          </>
        )}
    </div>
  );
}
