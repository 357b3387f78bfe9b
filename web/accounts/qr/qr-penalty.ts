// The mask score of a finished symbol: the four penalty rules, read literally.
// A finder-like pattern is the seven modules 1011101 exactly, scored once for
// each side that has four light modules beyond it (outside the symbol is light).
const RUN = 3;
const BLOCK = 3;
const FINDER = 40;
const BALANCE = 10;
const FINDER_CORE = [true, false, true, true, true, false, true];

type Line = readonly boolean[];

function runPenalty(line: Line): number {
  let score = 0;
  let run = 1;
  for (let i = 1; i <= line.length; i++) {
    if (i < line.length && line[i] === line[i - 1]) {
      run++;
      continue;
    }
    if (run >= 5) score += RUN + (run - 5);
    run = 1;
  }
  return score;
}

function finderPenalty(line: Line): number {
  const size = line.length;
  const at = (i: number) => line[i] === true;
  const lightRun = (from: number) => [0, 1, 2, 3].every((k) => !at(from + k));
  let score = 0;
  for (let i = 0; i + 7 <= size; i++) {
    if (!FINDER_CORE.every((dark, k) => at(i + k) === dark)) continue;
    if (lightRun(i - 4)) score += FINDER;
    if (lightRun(i + 7)) score += FINDER;
  }
  return score;
}

function blockPenalty(modules: readonly Line[]): number {
  let score = 0;
  for (let y = 0; y + 1 < modules.length; y++) {
    const row = modules[y] as readonly boolean[];
    const next = modules[y + 1] as readonly boolean[];
    for (let x = 0; x + 1 < row.length; x++) {
      const c = row[x];
      if (row[x + 1] === c && next[x] === c && next[x + 1] === c) score += BLOCK;
    }
  }
  return score;
}

function balancePenalty(modules: readonly Line[]): number {
  const total = modules.length * modules.length;
  const dark = modules.reduce((sum, row) => sum + row.filter(Boolean).length, 0);
  // Whole 5 % steps away from half, rounded up, less one; a symbol has an odd
  // module count, so the share is never exactly half.
  return BALANCE * (Math.ceil(Math.abs(dark * 20 - total * 10) / total) - 1);
}

/** The run and finder penalties of one row or column. */
export function qrLinePenalty(line: Line): number {
  return runPenalty(line) + finderPenalty(line);
}

/** The penalty of a square symbol (rows of columns, true is dark); lower is better. */
export function qrPenalty(modules: readonly Line[]): number {
  let score = blockPenalty(modules) + balancePenalty(modules);
  for (let k = 0; k < modules.length; k++) {
    score += qrLinePenalty(modules[k] ?? []) + qrLinePenalty(modules.map((row) => row[k] === true));
  }
  return score;
}
