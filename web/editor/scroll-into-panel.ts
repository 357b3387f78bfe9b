// Scrolls a container so that an element inside it sits at its top, minus an offset.

function reducedMotion(doc: Document): boolean {
  const mark = doc.documentElement.dataset.reduceMotion;
  if (mark !== undefined) return mark === 'reduce';
  return doc.defaultView?.matchMedia?.('(prefers-reduced-motion: reduce)').matches ?? false;
}

export function scrollIntoPanel(container: HTMLElement, element: HTMLElement, offset = 0, smooth = false): void {
  const top = Math.max(0, Math.round(container.scrollTop + element.getBoundingClientRect().top - container.getBoundingClientRect().top - offset));
  if (typeof container.scrollTo !== 'function') {
    container.scrollTop = top;
    return;
  }
  container.scrollTo({ top, behavior: smooth && !reducedMotion(container.ownerDocument) ? 'smooth' : 'auto' });
}
