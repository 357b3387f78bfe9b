// What the dashboard shows while its figures load: a row of tiles and the
// two bar cards, in the sections' own grid so the page does not jump.
import { Skeleton } from '../../ui/kit/Skeleton';

const TILE_WIDTHS = [44, 52, 38] as const;
const BAR_COUNT = 14;

function BarCard() {
  return (
    <div className="dash-tile span-6">
      <Skeleton w={36} />
      <div className="dash-skel__plot">
        {Array.from({ length: BAR_COUNT }, (_, i) => <Skeleton key={i} shape="bar" x={(i * 100) / BAR_COUNT + 1} w={100 / BAR_COUNT - 2} />)}
      </div>
    </div>
  );
}

export function DashboardSkeleton() {
  return (
    <div className="dash dash-skel" aria-hidden="true">
      {TILE_WIDTHS.map((w) => (
        <div key={w} className="dash-tile span-4">
          <Skeleton shape="line-sm" w={w} />
          <Skeleton shape="val" />
        </div>
      ))}
      <BarCard />
      <BarCard />
    </div>
  );
}
