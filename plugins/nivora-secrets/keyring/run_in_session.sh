#!/usr/bin/env bash
# Runs a test command inside a private D-Bus session bus, so the Secret Service tests
# need no desktop session and never touch a user's keyring.
#   run_in_session.sh keyring CMD...  the bus has a throwaway keyring daemon, unlocked
#   run_in_session.sh bare CMD...     the bus offers no service at all
# Every wait is bounded, and the keyring daemon is ended by its process id.
set -euo pipefail

mode=$1
shift

if [ -z "${NIVORA_SESSION_SCRATCH:-}" ]; then
  scratch=$(mktemp -d)
  trap 'rm -rf "$scratch"' EXIT
  mkdir -m 0700 "$scratch/home" "$scratch/run"
  export NIVORA_SESSION_SCRATCH=$scratch HOME=$scratch/home XDG_RUNTIME_DIR=$scratch/run
  export XDG_DATA_HOME=$scratch/home/data XDG_CONFIG_HOME=$scratch/home/config
  export XDG_CACHE_HOME=$scratch/home/cache
  unset DBUS_SESSION_BUS_ADDRESS DISPLAY WAYLAND_DISPLAY
  config=()
  if [ "$mode" = bare ]; then
    # No <servicedir>: nothing can be started on demand, not even a keyring.
    cat >"$scratch/bus.conf" <<CONF
<busconfig>
  <type>session</type>
  <listen>unix:dir=$scratch/run</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
    config=(--config-file="$scratch/bus.conf")
  fi
  # dbus-daemon's complaint about the open-file limit under a container is noise.
  timeout 50 dbus-run-session "${config[@]}" -- bash "$0" "$mode" "$@" \
    2> >(grep -v 'Failed to set fd limit' >&2)
  exit
fi

if [ "$mode" = keyring ]; then
  # --unlock creates the "login" collection with this password, unlocked, as the
  # default. The daemon runs in the foreground so that its id is the one we started;
  # its output goes to a file so it never holds the test's pipes.
  gnome-keyring-daemon --foreground --unlock --components=secrets \
    < <(printf '%s' nivora-test-keyring) >"$NIVORA_SESSION_SCRATCH/keyring.log" 2>&1 &
  pid=$!
  trap 'kill "$pid" 2>/dev/null || true' EXIT
  # The daemon takes its bus name a moment after it starts; without the wait the first
  # call would start a second, locked keyring through bus activation.
  if ! gdbus wait --session --timeout 20 org.freedesktop.secrets; then
    echo "the keyring daemon did not appear on the bus:" >&2
    cat "$NIVORA_SESSION_SCRATCH/keyring.log" >&2
    exit 1
  fi
fi

"$@"
