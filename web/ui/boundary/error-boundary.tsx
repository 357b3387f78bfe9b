// Render-error boundaries: a failure while rendering shows a fallback, never
// a blank window. React offers boundaries only as class components.
import { Component, type ErrorInfo, type ReactNode } from 'react';
import { reportUncaught } from '../../app/diagnostics/uncaught';

export type BoundaryArea = 'window' | 'route' | 'panel';
export type RenderInfo = { readonly componentStack?: string | null };

export type ErrorBoundaryProps = {
  readonly area: BoundaryArea | 'top';
  readonly resetKey?: string;
  readonly fallback: (error: unknown, info: RenderInfo | null) => ReactNode;
  readonly onError?: (error: unknown, info: RenderInfo) => void;
  readonly children?: ReactNode;
};

type State = { readonly failed: boolean; readonly error: unknown; readonly info: RenderInfo | null; readonly key?: string };

export class ErrorBoundary extends Component<ErrorBoundaryProps, State> {
  override state: State = { failed: false, error: null, info: null, key: this.props.resetKey };

  static getDerivedStateFromError(error: unknown): Partial<State> {
    return { failed: true, error };
  }

  // A new reset key while the fallback shows gives the children another try.
  static getDerivedStateFromProps(props: ErrorBoundaryProps, state: State): Partial<State> | null {
    if (props.resetKey === state.key) return null;
    return state.failed ? { failed: false, error: null, info: null, key: props.resetKey } : { key: props.resetKey };
  }

  override componentDidCatch(error: unknown, info: ErrorInfo): void {
    const rendering: RenderInfo = { componentStack: info.componentStack ?? null };
    this.setState({ info: rendering });
    try {
      this.props.onError?.(error, rendering);
    } finally {
      if (this.props.area !== 'top') reportUncaught(this.props.area, error);
    }
  }

  override render(): ReactNode {
    return this.state.failed ? this.props.fallback(this.state.error, this.state.info) : this.props.children;
  }
}
