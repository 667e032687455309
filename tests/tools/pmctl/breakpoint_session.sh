#!/usr/bin/env bash
# A debugging session driven by pmctl alone, the way the debugging program drives the debugger:
# a headless desktop with the application and the debugger in it; the debugger's breakpoint
# window opened with its menu command 27112, an address typed into its entry field 27201, OK
# pressed, and the address found in the debugger's breakpoint log. Then the listing of the
# windows must give each window the pid of the process that made it.
#
#   breakpoint_session.sh BIN WORK
#
# BIN holds pmdesktop and pmctl, WORK is a folder for the breakpoint log. The programs are
# $APPLICATION (default BIN/sampleapp) and $DEBUGGER (default BIN/ipmd.exe); the debugger
# appends each breakpoint it receives as a line to the file that IPMD_LOG names. Their frames
# and entry fields are of the classes $FRAME_CLASS and $ENTRY_CLASS (default WC_FRAME and
# WC_ENTRYFIELD). Exit code 0 when everything went as it should; otherwise a message says what
# did not.
set -euo pipefail

bin=$1
work=$2
pmctl=$bin/pmctl
read -r -a application <<< "${APPLICATION:-$bin/sampleapp}"
read -r -a debugger <<< "${DEBUGGER:-$bin/ipmd.exe}"
frame_class=${FRAME_CLASS:-WC_FRAME}
entry_class=${ENTRY_CLASS:-WC_ENTRYFIELD}
address=1A2B3C4D
export IPMD_LOG=$work/breakpoints.log
rm -f "$IPMD_LOG"

fail() {
  echo "session: $*" >&2
  exit 1
}

# pmdesktop names the desktop on its first line once the desktop is up.
exec 3< <(exec "$bin/pmdesktop" --display none)
desktop_pid=$!
trap 'kill -TERM "$desktop_pid" 2>/dev/null || true; wait "$desktop_pid" 2>/dev/null || true' EXIT
read -r -t 20 word name <&3 || fail "pmdesktop did not start"
[ "$word" = desktop ] || fail "pmdesktop said '$word $name' instead of its desktop's name"
export PM_DESKTOP=$name

"${application[@]}" &
application_pid=$!
"${debugger[@]}" &
debugger_pid=$!

"$pmctl" wait-window --pid "$application_pid" --timeout 20 > /dev/null ||
  fail "the application shows no window"
frame=$("$pmctl" wait-window --title IPMD --class "$frame_class" --timeout 20) ||
  fail "the debugger shows no frame titled IPMD"

"$pmctl" post "$frame" WM_COMMAND s:27112,0 0 || fail "the menu command was not posted"
breakpoints=$("$pmctl" wait-window --title Breakpoints --class "$frame_class" --timeout 10) ||
  fail "command 27112 opened no frame titled Breakpoints"
entry=$("$pmctl" wait-window --parent "$breakpoints" --class "$entry_class" --id 27201 \
  --timeout 10) || fail "the Breakpoints frame has no entry field 27201"
"$pmctl" click --window "$entry" || fail "the entry field could not be clicked"
"$pmctl" type "$address" || fail "the address could not be typed"
ok=$("$pmctl" find --parent "$breakpoints" --id 1 --first) || fail "there is no OK button"
"$pmctl" click --window "$ok" || fail "OK could not be clicked"

for _ in $(seq 200); do
  grep -qs "$address" "$IPMD_LOG" && break
  sleep 0.05
done
grep -qs "$address" "$IPMD_LOG" || fail "the breakpoint log does not show $address"

# The listing: the desktop window is the host's, every other window belongs to one of the two
# programs, the debugger's frame and all within it to the debugger, and the application's
# windows are there.
listing=$("$pmctl" windows) || fail "the windows could not be listed"
read -r _ _ _ _ _ _ _ _ root_pid _ <<< "$listing"
[ "$root_pid" = "$desktop_pid" ] || fail "the desktop window has pid $root_pid, not $desktop_pid"
while read -r handle _ _ _ _ _ _ _ pid _; do
  case $pid in
    "$desktop_pid" | "$application_pid" | "$debugger_pid") ;;
    *) fail "window $handle has pid $pid, which started no window" ;;
  esac
done <<< "$listing"
while read -r handle _ _ _ _ _ _ _ pid _; do
  [ "$pid" = "$debugger_pid" ] || fail "window $handle in the debugger's frame has pid $pid"
done < <("$pmctl" windows --root "$frame")
# awk alone, not into grep -q: grep ends at the first match, and awk, still writing, would die of
# SIGPIPE and so fail the pipeline.
if ! awk -v pid="$application_pid" '$9 == pid { found = 1 } END { exit !found }' \
  <<< "$listing"; then
  printf 'session: the listing:\n%s\n' "$listing" >&2
  fail "no window of the application (pid $application_pid) is listed"
fi
echo "session: breakpoint $address set"
