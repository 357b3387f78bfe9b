#!/usr/bin/env bash
# Registers a built binary as the handler of its link scheme for this user:
# writes $XDG_DATA_HOME/applications/<identifier>.desktop and makes it the
# default for x-scheme-handler/<scheme>. Sourced by scripts/run; the
# end-to-end tests run it directly in a private XDG tree.
#   scripts/desktop-entry.sh <binary> <identifier> <scheme>

# One argument of Exec: quoted, with ", `, $ and \ escaped inside the quotes,
# then every backslash doubled (string values unescape before the quoting)
# and % doubled so it is never read as a field code.
desktop_exec_arg() {
  local arg=$1
  arg=${arg//\\/\\\\}
  arg=${arg//\"/\\\"}
  arg=${arg//\`/\\\`}
  arg=${arg//\$/\\\$}
  arg=${arg//\\/\\\\}
  arg=${arg//%/%%}
  printf '"%s"' "$arg"
}

install_desktop_entry() {
  local binary identifier scheme dir
  binary=$(realpath -- "$1")
  identifier=$2
  scheme=$3
  dir="${XDG_DATA_HOME:-$HOME/.local/share}/applications"
  mkdir -p "$dir"
  printf '%s\n' \
    '[Desktop Entry]' \
    'Type=Application' \
    'Name=Nivora' \
    "Exec=$(desktop_exec_arg "$binary") %u" \
    'Terminal=false' \
    'NoDisplay=true' \
    "MimeType=x-scheme-handler/$scheme;" >"$dir/$identifier.desktop.tmp"
  mv -f "$dir/$identifier.desktop.tmp" "$dir/$identifier.desktop"
  gio mime "x-scheme-handler/$scheme" "$identifier.desktop" >/dev/null
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  set -euo pipefail
  if [ $# -ne 3 ]; then
    echo "usage: $0 <binary> <identifier> <scheme>" >&2
    exit 2
  fi
  install_desktop_entry "$@"
fi
