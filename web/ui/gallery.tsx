// A page of every token family and icon, for screenshots in end-to-end runs.
import type { CSSProperties } from 'react';
import { iconNames } from '../../assets/icons/icons';
import { Icon } from './icon';

const tones = ['danger', 'warning', 'success', 'info'] as const;
const quadrants = ['do', 'schedule', 'delegate', 'drop'] as const;
const slots = ['red', 'orange', 'yellow', 'lime', 'green', 'teal', 'cyan', 'blue', 'indigo', 'purple', 'pink', 'gray'] as const;
const surfaces = ['surface-2', 'surface-3', 'surface-sunken', 'surface-raised', 'surface-overlay'] as const;
const typeRoles = ['display', 'title-lg', 'title', 'heading', 'body-lg', 'body', 'body-sm', 'label', 'caption'] as const;

const v = (token: string) => `var(--${token})`;

function Chip({ bg, fg, border, dot, label }: { bg: string; fg: string; border?: string; dot?: string; label: string }) {
  const style: CSSProperties = { background: v(bg), color: v(fg), borderColor: border ? v(border) : 'transparent' };
  return (
    <span className="gal__chip" style={style}>
      {dot ? <i className="gal__dot" style={{ background: v(dot) }} /> : null}
      {label}
    </span>
  );
}

function Panel({ title, children }: { title: string; children: React.ReactNode }) {
  return (
    <section className="gal__panel">
      <h2 className="gal__title">{title}</h2>
      {children}
    </section>
  );
}

export function TokenGallery() {
  return (
    <main className="gal">
      <Panel title="Text and actions">
        <p>
          Primary text on the panel. <a style={{ color: v('text-link') }}>A link</a>
        </p>
        <p className="gal__muted">
          Secondary text. <span lang="ar">نص عربي بجانب النص الإنجليزي</span>
        </p>
        <div className="gal__row">
          <button className="gal__btn" style={{ background: v('button-primary-bg'), color: v('button-primary-fg') }}>Save</button>
          <button className="gal__btn" style={{ background: v('button-secondary-bg'), color: v('text-primary'), borderColor: v('button-secondary-border') }}>Cancel</button>
          <button className="gal__btn" style={{ background: v('button-danger-bg'), color: v('button-danger-fg') }}>Delete</button>
          <Chip bg="state-selected-bg" fg="state-selected-fg" border="state-selected-border" label="Selected" />
          <Chip bg="tooltip-bg" fg="tooltip-fg" label="Tooltip" />
        </div>
      </Panel>
      <Panel title="Status">
        <div className="gal__row">
          {tones.map((t) => (
            <Chip key={t} bg={`${t}-bg`} fg={`${t}-fg`} border={`${t}-border`} label={t} />
          ))}
          {tones.map((t) => (
            <Chip key={`${t}-solid`} bg={`${t}-solid`} fg={`on-${t}`} label={t} />
          ))}
        </div>
        <div className="gal__row">
          <Chip bg="surface-1" fg="task-todo-fg" border="task-todo-border" label="To do" />
          <Chip bg="task-inprogress-bg" fg="task-inprogress-fg" label="In progress" />
          <Chip bg="task-done-bg" fg="task-done-fg" dot="task-done-solid" label="Done" />
          <Chip bg="task-overdue-bg" fg="task-overdue-fg" label="Overdue" />
          <Chip bg="surface-1" fg="task-recurring-fg" label="Repeats" />
          {quadrants.map((q) => (
            <Chip key={q} bg={`prio-${q}-bg`} fg={`prio-${q}-fg`} dot={`prio-${q}`} label={q} />
          ))}
        </div>
      </Panel>
      <Panel title="Charts, colours and depth">
        <div className="gal__row" style={{ alignItems: 'flex-end' }}>
          {[1, 2, 3, 4, 5, 6, 7, 8].map((i) => (
            <b key={i} className="gal__bar" style={{ background: v(`chart-${i}`), blockSize: `${16 + i * 4}px` }} />
          ))}
        </div>
        <div className="gal__row">
          {slots.map((s) => (
            <Chip key={s} bg={`slot-${s}-tint`} fg={`slot-${s}-tint-fg`} border={`slot-${s}-tint-border`} dot={`slot-${s}`} label={s} />
          ))}
        </div>
        <div className="gal__row">
          {surfaces.map((s, i) => (
            <span key={s} className="gal__tile" style={{ background: v(s), boxShadow: v(`shadow-${Math.min(i + 1, 4)}`) }}>
              {s}
            </span>
          ))}
        </div>
      </Panel>
      <Panel title="Type">
        {typeRoles.map((r) => (
          <div key={r} style={{ fontSize: v(`fs-${r}`), lineHeight: v(`lh-${r}`), fontWeight: v(`fw-${r}`), fontFamily: r.startsWith('title') || r === 'display' ? v('font-display') : undefined }}>
            {r} · مهام اليوم
          </div>
        ))}
        <code style={{ fontFamily: v('font-mono') }}>0123456789 mono</code>
      </Panel>
      <Panel title="Icons">
        <div className="gal__icons">
          {iconNames.map((n) => (
            <span key={n} title={n}>
              <Icon name={n} size="lg" />
            </span>
          ))}
        </div>
      </Panel>
    </main>
  );
}
