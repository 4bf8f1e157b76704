#!/usr/bin/env bash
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

out=$(env -u DISPLAY -u QT_QPA_PLATFORM "$game" --help 2>err); status=$?
check "--help exits 0" test $status -eq 0
check "--help prints the usage" grep -q '^Usage: dropstone \[OPTION\]... \[FILE\]' <<<"$out"
check "--help names the settings file" grep -q "^  settings    $work/config/dropstone/c4.ini\$" <<<"$out"
check "--help names the search log" grep -q "^  search log  $work/state/dropstone/dropstone.txt\$" <<<"$out"
check "--help finds the help page beside the built game" \
  grep -q "^  help page   $(dirname "$(readlink -f "$game")")/help2.htm\$" <<<"$out"
check "--help writes nothing to standard error" test ! -s err

out=$(env -u DISPLAY "$game" --version); status=$?
check "--version" test "$status:$out" = "0:dropstone 2.0"

out=$(env -u DISPLAY "$game" --bogus 2>err); status=$?
check "an unknown option exits 2" test $status -eq 2
check "an unknown option is named" grep -q "^dropstone: unknown option '--bogus'\$" err
check "an unknown option shows the usage on standard error" grep -q '^Usage: dropstone' err
check "an unknown option prints nothing on standard output" test -z "$out"

QT_QPA_PLATFORM=offscreen "$game" -bogus 2>err; status=$?
check "a single-dash option the toolkit does not take is refused" test $status -eq 2
check "... and named" grep -q "^dropstone: unknown option '-bogus'\$" err
QT_QPA_PLATFORM=offscreen "$game" a.c4 b.c4 2>err; status=$?
check "a second file is refused" test $status -eq 2
check "... and named" grep -q "^dropstone: extra operand 'b.c4'\$" err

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
