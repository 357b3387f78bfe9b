// Every test's screen queries wait as long as a loaded machine may need: a
// view on the real store paints in steps, and a busy runner stretches each.
import { configure } from '@testing-library/react';

configure({ asyncUtilTimeout: 8000 });
