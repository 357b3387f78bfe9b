// The release notes compiled into this build, checked when the script loads:
// a bad table stops the web UI with its reason.
import table from './release-notes.json';
import { validateReleaseNotes } from './release-notes-table';

export const releaseNotes = validateReleaseNotes(table);
