# Builds the web UI for one build identity (release or e2e) unless its inputs
# are the ones of the last build: a hash of them is kept beside the output.
# Sourced by the other scripts.

web_inputs_hash() {
  local identity=$1
  {
    echo "identity=$identity"
    # Every file a build reads: sources, pages and assets, the build's config
    # and the exact packages it runs with.
    find web assets vite.config.ts tsconfig.json package-lock.json -type f -print0 |
      LC_ALL=C sort -z | xargs -0 sha256sum
  } | sha256sum | cut -d' ' -f1
}

build_web_ui() {
  local identity=$1 out stamp hash
  if [ "$identity" = e2e ]; then out=build/web-e2e; else out=build/web; fi
  stamp=$out.inputs
  hash=$(web_inputs_hash "$identity") || return 1
  if [ -f "$out/index.html" ] && [ "$(cat "$stamp" 2>/dev/null)" = "$hash" ]; then
    echo "web build ($identity): inputs unchanged, kept $out"
    return 0
  fi
  rm -f "$stamp"
  if [ "$identity" = e2e ]; then
    NIVORA_BUILD_IDENTITY=e2e npx vite build --logLevel warn || return 1
  else
    env -u NIVORA_BUILD_IDENTITY npx vite build --logLevel warn || return 1
  fi
  # Written after the build only: an interrupted build is built again.
  echo "$hash" >"$stamp"
}
