// The licence table of the about page and the dialog that lists every row.
import { useI18n } from '../../../app/AppRoot';
import { Button } from '../../../ui/kit/Button';
import { Dialog } from '../../../ui/kit/Dialog';
import type { LicenceRow } from './licences';

export function LicenceTable({ rows }: { readonly rows: readonly LicenceRow[] }) {
  const { tt } = useI18n();
  return (
    <table className="licence-table" data-licences="">
      <thead>
        <tr>
          <th scope="col">{tt('about.component')}</th>
          <th scope="col">{tt('about.licenceCol')}</th>
        </tr>
      </thead>
      <tbody>
        {rows.map((row) => (
          <tr key={row.component}>
            <td dir="ltr" className="licence-table__component">{row.component}</td>
            <td dir={row.licence === null ? undefined : 'ltr'}>{row.licence ?? tt('about.publicDomain')}</td>
          </tr>
        ))}
      </tbody>
    </table>
  );
}

export function LicencesDialog({ rows, onClose }: { readonly rows: readonly LicenceRow[]; readonly onClose: () => void }) {
  const { tt } = useI18n();
  return (
    <Dialog
      id="licences" title="about.ossLicences" desc="about.licencesDesc" size="lg" headingFocus focusAfter="#about-all-licences"
      onClose={onClose} footer={<Button variant="primary" label={tt('common.close')} onClick={onClose} />}
    >
      <LicenceTable rows={rows} />
    </Dialog>
  );
}
