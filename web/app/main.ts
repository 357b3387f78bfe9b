// Entry of every window's page.
import { K } from '../core/k';

document.title = `Nivora${K.titleSeparator}`.trimEnd();
