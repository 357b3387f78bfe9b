// jsdom has no PointerEvent; tests of pointer handlers install this stand-in.
class PointerEventStandIn extends MouseEvent {
  readonly pointerId: number;
  readonly pointerType: string;
  constructor(type: string, init: PointerEventInit = {}) {
    super(type, init);
    this.pointerId = init.pointerId ?? 0;
    this.pointerType = init.pointerType ?? '';
  }
}

export function installPointerEvent(): void {
  if (typeof globalThis.PointerEvent === 'undefined') {
    globalThis.PointerEvent = PointerEventStandIn as unknown as typeof PointerEvent;
  }
}
