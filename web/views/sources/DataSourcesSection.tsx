// The data section's body.
import type { SectionProps } from '../settings/section-props';
import { DataSourcesPage } from './DataSourcesPage';

export function Section(_props: SectionProps) {
  return <DataSourcesPage />;
}
