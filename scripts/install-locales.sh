#!/usr/bin/env bash
# Generates the named locales (e.g. ja_JP.UTF-8) that the system lacks; the tests and
# the screenshots run under them. Needs the Debian package "locales" (install-deps.sh).
# The Debian way, so that they last: each is listed in /etc/locale.gen (a commented line
# uncommented, or a line added) and locale-gen builds every listed locale; a locale
# made only with localedef goes at the next locale-gen, which packages also run.
# Nothing is changed when every locale is listed and built.
set -euo pipefail
# The list and the command can be replaced, for the script's own test.
config="${PARLO_LOCALE_GEN:-/etc/locale.gen}"
sudo=""
[ "$(id -u)" -ne 0 ] && [ ! -w "$config" ] && sudo="sudo"

listed_in_config() {
  grep -Eq "^[[:space:]]*${1//./\\.}[[:space:]]+UTF-8[[:space:]]*$" "$config" 2>/dev/null
}

built() {
  # `locale -a` lists "de_DE.utf8" for "de_DE.UTF-8".
  local listed
  listed="$(echo "${1%%.*}.utf8" | tr '[:upper:]' '[:lower:]')"
  locale -a 2>/dev/null | tr '[:upper:]' '[:lower:]' | grep -qx "$listed"
}

generate=0
for name in "$@"; do
  if ! listed_in_config "$name"; then
    if grep -Eq "^#[[:space:]]*${name//./\\.}[[:space:]]+UTF-8[[:space:]]*$" "$config" 2>/dev/null; then
      $sudo sed -i -E "s/^#[[:space:]]*(${name//./\\.}[[:space:]]+UTF-8[[:space:]]*)$/\1/" "$config"
    else
      echo "$name UTF-8" | $sudo tee -a "$config" >/dev/null
    fi
    generate=1
  fi
  built "$name" || generate=1
done
if [ "$generate" -eq 1 ]; then
  $sudo "${PARLO_LOCALE_GEN_COMMAND:-locale-gen}"
fi
