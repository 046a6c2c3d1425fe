#!/usr/bin/env bash
# Puts Parlo's desktop entry and icon into the user's data folder, so the desktop lists
# Parlo by name and icon. Usage: install-desktop-entry.sh /absolute/path/to/parlo
set -euo pipefail
cd "$(dirname "$0")/.."

binary="$1"
case "$binary" in
  /*) ;;
  *) echo "install-desktop-entry: the path must be absolute: $binary" >&2; exit 1 ;;
esac
if [[ "$binary" =~ [[:cntrl:]] ]]; then
  echo "install-desktop-entry: the path holds control characters; no entry written" >&2
  exit 1
fi

# The Exec key's quoting: inside double quotes, " ` $ and \ take a backslash; the value
# is then a string whose backslashes are doubled; a literal % is written %%.
bs='\'
quoted="$binary"
quoted="${quoted//"$bs"/"$bs$bs"}"
for special in '"' '`' '$'; do
  quoted="${quoted//"$special"/"$bs$special"}"
done
quoted="\"$quoted\""
quoted="${quoted//"$bs"/"$bs$bs"}"
quoted="${quoted//'%'/'%%'}"

data="${XDG_DATA_HOME:-$HOME/.local/share}"
applications="$data/applications"
icons="$data/icons/hicolor/scalable/apps"
mkdir -p "$applications" "$icons"

template="$(cat src/app/desktop/parlo.desktop.in)"
entry="${template//@PARLO_EXEC@/"$quoted"}"
entry_file="$applications/parlo.desktop"
if [ ! -f "$entry_file" ] || [ "$(cat "$entry_file")" != "$entry" ]; then
  printf '%s\n' "$entry" > "$entry_file.tmp"
  mv -f "$entry_file.tmp" "$entry_file"
fi
if ! cmp -s src/app/desktop/parlo.svg "$icons/parlo.svg"; then
  cp src/app/desktop/parlo.svg "$icons/parlo.svg.tmp"
  mv -f "$icons/parlo.svg.tmp" "$icons/parlo.svg"
fi
