// Turns a rendering failure inside a secondary window into its crash screen.
import { Component, type ErrorInfo, type ReactNode } from 'react';
import type { WindowBoot } from '../../app/boot/window-boot';

type Props = { readonly boot: Pick<WindowBoot, 'crash'>; readonly fallback: ReactNode; readonly children: ReactNode };

export class WindowBootBoundary extends Component<Props, { readonly failed: boolean }> {
  override state = { failed: false };

  static getDerivedStateFromError(): { failed: boolean } {
    return { failed: true };
  }

  override componentDidCatch(error: unknown, info: ErrorInfo): void {
    this.props.boot.crash({ error, componentStack: info.componentStack ?? null });
  }

  override render(): ReactNode {
    return this.state.failed ? this.props.fallback : this.props.children;
  }
}
