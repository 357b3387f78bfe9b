// Placeholder shapes shown while content loads.
import { protoStyle } from '../style/proto-style';
import { classNames } from './class-names';

const shapes = {
  line: 'sk-line', 'line-sm': 'sk-line sk-line--sm', check: 'sk-check', val: 'sk-val', chip: 'sk-chip', dot: 'sk-dot',
  avatar: 'sk-avatar', card: 'sk-card', bar: 'sk-bar', qrow: 'sk-qrow', 'nav-dot': 'nav-skel__dot', block: undefined,
} as const;

export type SkeletonShape = keyof typeof shapes;

export function Skeleton({ shape = 'line', w, x, h }: { readonly shape?: SkeletonShape; readonly w?: number; readonly x?: number; readonly h?: number }) {
  const style = x !== undefined ? protoStyle('views.2b04cfb8', [x, w ?? 100])
    : h !== undefined ? protoStyle('views.2c1472e6', [h])
    : w !== undefined ? protoStyle('external.9b890877', [w]) : undefined;
  return <span className={classNames('skeleton', shapes[shape])} style={style} />;
}

const firstWidths = [62, 48, 71, 39, 55, 66] as const;
const secondWidths = [28, 22, 34, 18, 25, 30] as const;

/** The widths of a skeleton row's two lines, cycling by row. */
export const skeletonWidths = (row: number): readonly [number, number] =>
  [firstWidths[row % firstWidths.length] as number, secondWidths[row % secondWidths.length] as number];

export function SkeletonRows({ count }: { readonly count: number }) {
  return (
    <>
      {Array.from({ length: count }, (_, i) => {
        const [a, b] = skeletonWidths(i);
        return (
          <div key={i} className="skeleton-row" aria-hidden="true">
            <Skeleton shape="check" />
            <span className="skeleton" style={protoStyle('ui.0fb6d70a')} />
            <span className="col">
              <Skeleton w={a} />
              <Skeleton shape="line-sm" w={b} />
            </span>
            <Skeleton shape="val" />
          </div>
        );
      })}
    </>
  );
}
