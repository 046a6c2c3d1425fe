#!/usr/bin/env bash
# Starts the real executable, waits until it handles SIGTERM (a busy machine may take a
# while to get there), ends it with that signal and passes on its exit status.
set -u
"$1" &
pid=$!
for _ in $(seq 300); do
  caught=$(awk '/^SigCgt:/ { print $2 }' "/proc/$pid/status" 2>/dev/null) || break
  [ -n "$caught" ] && (( (16#$caught >> 14) & 1 )) && break
  sleep 0.1
done
kill -TERM "$pid"
wait "$pid"
