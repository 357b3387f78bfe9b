// The scale of a bar chart: its top, its ticks and where each value sits.

export type ChartValue = { readonly label: string; readonly v?: number; readonly parts?: readonly number[]; readonly today?: boolean; readonly tick?: string };

export const totalOf = (value: ChartValue): number => (value.parts ? value.parts.reduce((a, b) => a + b, 0) : (value.v ?? 0));

/** The scale top: the largest of `max` and every value, at least 1. */
export function chartTop(values: readonly ChartValue[], max = 0): number {
  return Math.max(1, max, ...values.map(totalOf));
}

/** Y ticks: 0, the rounded-up middle and the top. */
export const chartTicks = (top: number): readonly number[] => [0, Math.ceil(top / 2), top];

/** The centre of a value's slot across the plot, in per cent. */
export const slotCentre = (index: number, count: number): number => ((index + 0.5) / Math.max(1, count)) * 100;
