// The online service's address: the build's, unless an end-to-end run points
// it at a test server on this machine.
import { buildConfig } from '../app/build/build-config';
import { e2eOnlineServiceUrl } from '../app/build/e2e-switches';

export const onlineServiceUrl = (): string | null => e2eOnlineServiceUrl() ?? buildConfig.ONLINE_SERVICE_URL;
