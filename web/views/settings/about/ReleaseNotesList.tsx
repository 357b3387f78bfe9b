// The release notes of one channel: a section per version, its date or
// "Upcoming release", and each item with its kind badge.
import { useI18n } from '../../../app/AppRoot';
import { Badge } from '../../../ui/kit/badges';
import { EmptyState } from '../../../ui/kit/structure';
import type { ReleaseKind, ReleaseNote } from './release-notes-table';

const KIND_TONES: Readonly<Record<ReleaseKind, 'accent' | 'info' | 'success'>> = { new: 'accent', improved: 'info', fixed: 'success' };

export function ReleaseNotesList({ notes }: { readonly notes: readonly ReleaseNote[] }) {
  const { tt, lang, fmt, ltr, t } = useI18n();
  if (notes.length === 0) return <EmptyState title={tt('about.rel.empty')} />;
  return (
    <div className="release-notes">
      {notes.map((note) => (
        <section key={note.version} className="release-notes__version" aria-labelledby={`rel-${note.version}`}>
          <h3 id={`rel-${note.version}`} className="t-heading">{t('about.version', { v: ltr(note.version) })}</h3>
          <p className="t-caption t-secondary">{note.date === null ? tt('about.rel.upcoming') : fmt.date(note.date, 'long')}</p>
          <ul className="release-notes__items">
            {note.items.map((item, i) => (
              <li key={i} className="release-notes__item">
                <Badge tone={KIND_TONES[item.kind]}>{tt(`about.rel.${item.kind}`)}</Badge>
                <span>{lang === 'ar' ? item.ar : item.en}</span>
              </li>
            ))}
          </ul>
        </section>
      ))}
    </div>
  );
}
