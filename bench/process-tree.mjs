// The memory of a process and every process below it, read from /proc.
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';

/**
 * The sum of a /proc field in KiB over `pid`'s tree, and how many processes it has:
 * from "status" ("VmRSS" now, "VmHWM" at the peak) or "smaps_rollup" ("Pss", shared pages split between their users).
 */
export function treeKiB(pid, field, file = 'status') {
  const tree = [String(pid)];
  for (let i = 0; i < tree.length; i++) {
    try {
      tree.push(...execFileSync('pgrep', ['-P', tree[i]], { encoding: 'utf8' }).split('\n').filter(Boolean));
    } catch {
      // pgrep exits 1 when a process has no children.
    }
  }
  const pattern = new RegExp(`${field}:\\s+(\\d+)`);
  let kib = 0;
  for (const p of tree) {
    try {
      kib += Number(pattern.exec(readFileSync(`/proc/${p}/${file}`, 'utf8'))?.[1] ?? 0);
    } catch {
      // The process ended meanwhile.
    }
  }
  return { kib, processes: tree.length };
}
