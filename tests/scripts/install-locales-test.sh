#!/usr/bin/env bash
# install-locales.sh lists each locale in the locale list and builds it with locale-gen,
# so that a later locale-gen keeps it; a second run changes nothing.
set -euo pipefail
script=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
export PARLO_LOCALE_GEN="$work/locale.gen" PARLO_LOCALE_GEN_COMMAND="$work/bin/locale-gen"
export PATH="$work/bin:$PATH"
# Built locales as `locale -a` lists them; locale-gen builds what the list names.
: > "$work/built"
cat > "$work/bin/locale" <<'STUB'
#!/bin/sh
[ "$1" = "-a" ] && printf 'C\nC.utf8\nPOSIX\n' && cat "$(dirname "$0")/../built"
STUB
cat > "$work/bin/locale-gen" <<'STUB'
#!/bin/sh
work="$(dirname "$0")/.."
echo run >> "$work/runs"
grep -E '^[^#[:space:]]' "$PARLO_LOCALE_GEN" | awk '{ sub(/\.UTF-8$/, ".utf8", $1); print $1 }' > "$work/built"
STUB
chmod +x "$work/bin/locale" "$work/bin/locale-gen"

fail() { echo "FAIL: $*"; echo "--- locale.gen:"; cat "$PARLO_LOCALE_GEN"; exit 1; }
runs() { [ -f "$work/runs" ] && wc -l < "$work/runs" || echo 0; }

printf '# This file lists locales that you wish to have built.\n# de_DE.UTF-8 UTF-8\n#  en_US.UTF-8 UTF-8\n# ja_JP.EUC-JP EUC-JP\n' > "$PARLO_LOCALE_GEN"

# A commented line is uncommented; a locale without a line gets one; locale-gen runs once.
"$script" de_DE.UTF-8 ja_JP.UTF-8
grep -qx 'de_DE.UTF-8 UTF-8' "$PARLO_LOCALE_GEN" || fail "de_DE.UTF-8 is not listed"
grep -qx 'ja_JP.UTF-8 UTF-8' "$PARLO_LOCALE_GEN" || fail "ja_JP.UTF-8 is not listed"
grep -qx '#  en_US.UTF-8 UTF-8' "$PARLO_LOCALE_GEN" || fail "another locale's line changed"
grep -qx '# ja_JP.EUC-JP EUC-JP' "$PARLO_LOCALE_GEN" || fail "another encoding's line changed"
[ "$(grep -c 'de_DE' "$PARLO_LOCALE_GEN")" -eq 1 ] || fail "de_DE.UTF-8 is listed twice"
[ "$(runs)" -eq 1 ] || fail "locale-gen ran $(runs) times"
grep -qx 'de_DE.utf8' "$work/built" && grep -qx 'ja_JP.utf8' "$work/built" || fail "not built"

# Listed and built: nothing changes, and locale-gen does not run.
cp "$PARLO_LOCALE_GEN" "$work/before"
"$script" de_DE.UTF-8 ja_JP.UTF-8
cmp -s "$work/before" "$PARLO_LOCALE_GEN" || fail "a second run changed the list"
[ "$(runs)" -eq 1 ] || fail "a second run ran locale-gen"

# Listed but not built (removed by hand): built again, the list unchanged.
: > "$work/built"
"$script" de_DE.UTF-8
cmp -s "$work/before" "$PARLO_LOCALE_GEN" || fail "rebuilding changed the list"
[ "$(runs)" -eq 2 ] || fail "a listed locale that was not built was not built"
grep -qx 'de_DE.utf8' "$work/built" || fail "not rebuilt"

# Built with localedef alone, not listed: listed now, so that the next locale-gen keeps it.
printf '# de_DE.UTF-8 UTF-8\n' > "$PARLO_LOCALE_GEN"
echo de_DE.utf8 > "$work/built"
"$script" de_DE.UTF-8
grep -qx 'de_DE.UTF-8 UTF-8' "$PARLO_LOCALE_GEN" || fail "a locale built by localedef alone is not listed"
echo "install-locales: all cases passed"
