// Element ids the templates page and its dialogs share: focus falls back to them.
export const HEADER_ACTION_ID = 'tpl-from-task';
export const PAGE_TITLE_ID = 'tpl-title';
export const moreIdOf = (id: string): string => `tpl-more-${id}`;

/** A selector for one element id; ids may come from another device, so they are quoted, not spliced. */
export const idSelector = (id: string): string => `[id="${id.replace(/["\\]/g, '\\$&')}"]`;
