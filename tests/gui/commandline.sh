#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The game's command line: help, version and bad options need no display; SIGTERM closes the
# window as its close box does, so the settings are written to the user's config folder.
set -u
game=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
fail=0
check() {  # what, then the test
  local what=$1; shift
  if ! "$@"; then echo "FAILED: $what"; fail=1; fi
}
export XDG_CONFIG_HOME=$work/config XDG_STATE_HOME=$work/state
# The English texts, whatever the user's locale; LOCPATH (from the test) holds de_DE.UTF-8.
export LC_ALL=C.UTF-8
unset LANGUAGE

out=$(env -u DISPLAY -u QT_QPA_PLATFORM "$game" --help 2>err); status=$?
check "--help exits 0" test $status -eq 0
check "--help prints the usage" grep -q '^Usage: dropstone \[OPTION\]... \[FILE\]' <<<"$out"
check "--help names the settings file" grep -q "^  settings    $work/config/dropstone/c4.ini\$" <<<"$out"
check "--help names the search log" grep -q "^  search log  $work/state/dropstone/dropstone.txt\$" <<<"$out"
check "--help finds the help page beside the built game" \
  grep -q "^  help page   $(dirname "$(readlink -f "$game")")/help2.htm\$" <<<"$out"
check "--help writes nothing to standard error" test ! -s err

check "--help lists --help" grep -q '^  -h, --help ' <<<"$out"
check "--help lists --version" grep -q '^      --version ' <<<"$out"
check "--help ends with where to report bugs" \
  test "$(tail -n 2 <<<"$out" | head -n 1)" = 'Report bugs as the section "Reporting bugs" of the README says'

# Without any display: no toolkit starts for these.
nodisplay() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_SESSION_TYPE XDG_RUNTIME_DIR="$work" "$game" "$@"; }
notice='Copyright (C) 2026 The Dropstone developers
License GPLv3+: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.
This is free software: you are free to change and redistribute it.
There is NO WARRANTY, to the extent permitted by law.'
out=$(nodisplay --version); status=$?
check "--version: name, version, copyright and licence" test "$status:$out" = "0:dropstone 2.0
$notice"
out=$(nodisplay -platform offscreen -reverse --platform offscreen -style=fusion --version); status=$?
check "the toolkit's options are taken before --version" test "$status:$(head -n 1 <<<"$out")" = "0:dropstone 2.0"

# A mistake: one line that names it and one that points to --help, status 2, nothing on standard
# output; found before the toolkit starts, so no display is needed.
while IFS='|' read -r args message; do
  read -r -a words <<<"$args"
  out=$(nodisplay "${words[@]}" 2>err); status=$?
  check "$args: status 2" test $status -eq 2
  check "$args: $message" test "$(cat err)" = "dropstone: $message
Try 'dropstone --help' for more information."
  check "$args: nothing on standard output" test -z "$out"
done <<'EOF_CASES'
--bogus|unknown option '--bogus'
-x|unknown option '-x'
-bogus game.c4|unknown option '-bogus'
a.c4 b.c4|extra operand 'b.c4'
-- -x y|extra operand 'y'
-platform|option '-platform' needs a value
-display :9 --help-me|unknown option '--help-me'
EOF_CASES

# In German: the usage, a mistake and the end of --help in the user's language, the file names
# and the options as they are.
if [ -e "${LOCPATH:-}/de_DE.UTF-8/LC_CTYPE" ]; then
  out=$(LC_ALL=de_DE.UTF-8 nodisplay --help); status=$?
  check "German --help exits 0" test $status -eq 0
  check "German --help: the usage" test "$(head -n 1 <<<"$out")" = 'Aufruf: dropstone [OPTION]... [DATEI]'
  check "German --help: the options" grep -q '^  -h, --help     diese Hilfe anzeigen und beenden$' <<<"$out"
  check "German --help: the settings file" grep -q "^  Einstellungen   $work/config/dropstone/c4.ini\$" <<<"$out"
  out=$(LC_ALL=de_DE.UTF-8 nodisplay --bogus 2>&1); status=$?
  check "German mistake: status 2" test $status -eq 2
  check "German mistake: named and pointed to --help" test "$out" = 'dropstone: unbekannte Option „--bogus“
„dropstone --help“ liefert weitere Informationen.'
  out=$(LC_ALL=de_DE.UTF-8 nodisplay --version | head -n 1)
  check "German --version: the name and version" test "$out" = "dropstone 2.0"
else
  echo "SKIPPED: the German checks (no de_DE.UTF-8 under LOCPATH)"
fi

# The game without a display ends with a message, not the toolkit's abort.
nodisplay 2>err; status=$?
check "no display: status 1" test $status -eq 1
check "no display: the game says so" \
  test "$(tail -n 1 err)" = "dropstone: the window system could not be started (is DISPLAY or WAYLAND_DISPLAY set?)"

# Started from an empty folder: the state folder appears once the window (and its signal
# handling) is up; SIGTERM then closes it and the settings go to the config folder.
QT_QPA_PLATFORM=offscreen "$game" &
pid=$!
for _ in $(seq 200); do [ -d "$work/state/dropstone" ] && break; sleep 0.05; done
kill -TERM $pid
wait $pid; status=$?
check "SIGTERM closes the game with status 0" test $status -eq 0
check "closing writes the settings to the config folder" test "$(cat "$work/config/dropstone/c4.ini" 2>/dev/null)" = "0 1"
check "nothing is written to the current folder" test ! -e "$work/c4.ini"

exit $fail
