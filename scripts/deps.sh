# Installs what the build needs and is missing; sourced by the other scripts.
# Idempotent: when everything is present it only checks, and asks no network.

DEBIAN_PACKAGES=(
  build-essential cmake ninja-build pkg-config clang-format
  libgtk-3-dev libwebkit2gtk-4.1-dev libsqlite3-dev nlohmann-json3-dev
  libbrotli-dev libssl-dev libcurl4-openssl-dev libidn2-dev libsecret-1-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libayatana-appindicator3-dev libkeybinder-3.0-dev libpng-dev libsoup-3.0-dev
  xvfb xauth x11-utils openbox webkit2gtk-driver
  dbus-daemon libglib2.0-bin gnome-keyring sqlite3 xdotool xclip zbar-tools
)

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

ensure_debian_packages() {
  local missing=() pkg state
  local -A installed=()
  # One query for them all: dpkg reads its whole database on every call.
  while read -r pkg state; do
    [ "$state" = ii ] && installed[$pkg]=1
  done < <(dpkg-query -W -f='${Package} ${db:Status-Abbrev}\n' "${DEBIAN_PACKAGES[@]}" 2>/dev/null)
  for pkg in "${DEBIAN_PACKAGES[@]}"; do
    [ -n "${installed[$pkg]:-}" ] || missing+=("$pkg")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "== installing Debian packages: ${missing[*]}"
    as_root apt-get update -qq
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
}

ensure_node() {
  if ! command -v node >/dev/null 2>&1; then
    as_root apt-get update -qq
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq nodejs npm
  fi
  if ! node -e 'const [a,b]=process.versions.node.split(".").map(Number); process.exit(a>20||(a===20&&b>=19)?0:1)'; then
    echo "Node.js 20.19 or newer is needed; this machine has $(node --version)." >&2
    return 1
  fi
}

ensure_node_modules() {
  # A linked node_modules belongs to another checkout: npm ci would empty the
  # folder it points to under everyone who shares it.
  if [ -L node_modules ]; then return 0; fi
  # npm writes this file on every install; a lockfile newer than it means a stale tree.
  if [ ! -f node_modules/.package-lock.json ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
    echo "== npm ci"
    npm ci --no-audit --no-fund
  fi
}

ensure_all_deps() {
  ensure_debian_packages && ensure_node && ensure_node_modules
}
