// Values the build writes into the bundle through Vite's `define`.
declare const __NIVORA_BUILD_CONFIG__: unknown;
declare const __NIVORA_PRODUCT_BUILD__: unknown;
declare const __NIVORA_BUILD_IDENTITY__: 'release' | 'e2e';
