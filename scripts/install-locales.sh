#!/usr/bin/env bash
# Generates the named locales (e.g. ja_JP.UTF-8) that the system lacks; the tests and
# the screenshots run under them. Needs the Debian package "locales" (install-deps.sh).
set -euo pipefail
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
for name in "$@"; do
  # `locale -a` lists "de_DE.utf8" for "de_DE.UTF-8".
  listed="$(echo "${name%%.*}.utf8" | tr '[:upper:]' '[:lower:]')"
  if ! locale -a 2>/dev/null | tr '[:upper:]' '[:lower:]' | grep -x "$listed" >/dev/null; then
    $sudo localedef -i "${name%%.*}" -f UTF-8 "$name"
  fi
done
