// The settings body while searching: matching rows grouped by section, or
// an empty state that clears the search.
import { messages as catalogue } from '../../../assets/catalogue/messages';
import { useI18n } from '../../app/AppRoot';
import type { SettingsSection } from '../../app/routing/route';
import { Icon } from '../../ui/icon';
import { Button } from '../../ui/kit/Button';
import { PageHeader } from '../../ui/kit/heads';
import { EmptyState } from '../../ui/kit/structure';
import { sectionNavKey, type SearchRow } from './settings-registry';
import { firstMatch, resultDescription, type SearchResult } from './settings-search';

export type SearchResultsProps = {
  readonly result: SearchResult;
  readonly typed: string;
  readonly icons: ReadonlyMap<SettingsSection, string>;
  readonly onChoose: (row: SearchRow) => void;
  readonly onClear: () => void;
};

function Marked({ label, typed }: { readonly label: string; readonly typed: string }) {
  const at = firstMatch(label, typed);
  if (!at) return <>{label}</>;
  return <>{label.slice(0, at.start)}<mark>{label.slice(at.start, at.end)}</mark>{label.slice(at.end)}</>;
}

export function SettingsSearchResults({ result, typed, icons, onChoose, onClear }: SearchResultsProps) {
  const { tt, lang } = useI18n();
  const query = typed.trim();
  if (result.total === 0) {
    return (
      <div className="settings-page">
        <PageHeader title={tt('set.searchTitle')} titleId="set-page-title" scope={false} />
        <EmptyState icon="tool.search" variant="filtered" title={tt('set.searchEmpty', { query })} body={tt('set.searchEmptyBody')}
          actions={<Button label={tt('set.searchClear')} act="clearSettingsSearch" onClick={onClear} />} />
      </div>
    );
  }
  return (
    <div className="settings-page">
      <PageHeader title={tt('set.searchTitle')} titleId="set-page-title" scope={false}
        sub={<span className="set-head__desc">{tt('set.searchCount', { n: result.total, query })}</span>} />
      {result.groups.map((group) => (
        <section key={group.section} className="settings-section" aria-labelledby={`set-res-${group.section}`}>
          <h2 id={`set-res-${group.section}`} className="set-head t-heading">
            <Icon name={icons.get(group.section) ?? 'nav.settings'} />
            {tt(sectionNavKey(group.section))}
          </h2>
          <div className="settings-group set-results">
            {group.rows.map((row) => (
              <button key={row.row} type="button" className="set-result" data-act="openSettingsRow" data-arg={`${row.section}#${row.row}`} onClick={() => onChoose(row)}>
                <span className="set-result__text">
                  <span className="form-row__label"><Marked label={tt(row.label)} typed={typed} /></span>
                  <span className="form-row__desc">{resultDescription(catalogue, row.desc, lang)}</span>
                </span>
                <Icon name="nav.drill" size="sm" />
              </button>
            ))}
          </div>
        </section>
      ))}
    </div>
  );
}
