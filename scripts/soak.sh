#!/usr/bin/env bash
# The long soak: `tarrow --simulate N` (built with AddressSanitizer and UBSan) plays N games of
# four computer seats with the game's rules checked after every move, then this script checks
# that every game ended, no rule was broken, the sanitizers found nothing (a leak, an error or a
# runtime-error report ends the run with a non-zero status), and the resident memory did not
# grow by more than MAX_GROWTH_KB between game 1000 and the last game.
#
#   scripts/soak.sh TARROW_BINARY [GAMES] [SEED]
#   MAX_GROWTH_KB   allowed growth of resident memory after game 1000 (default 4096)
#   SOAK_DIR        where the run's output and log are kept (default: a directory under /tmp)
set -euo pipefail

binary=${1:?usage: soak.sh TARROW_BINARY [GAMES] [SEED]}
games=${2:-10000}
seed=${3:-20261230}
max_growth_kb=${MAX_GROWTH_KB:-4096}
dir=${SOAK_DIR:-$(mktemp -d /tmp/tarrow-soak-XXXXXX)}
mkdir -p "$dir"
out=$dir/games.txt
log=$dir/log.txt

# The simulation keeps its settings store in a temporary directory and every game over writes
# it durably; memory-backed storage keeps those syncs from dominating a run that is about the
# game and its memory.
scratch=/tmp
if [ -d /dev/shm ] && [ -w /dev/shm ]; then scratch=/dev/shm; fi

echo "soak: $games games, seed $seed, $binary; output in $dir"
start=$(date +%s)
status=0
TMPDIR=$scratch \
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  "$binary" --simulate "$games" --seed "$seed" > "$out" 2> "$log" || status=$?
took=$(( $(date +%s) - start ))

grep -E '^memory after game ' "$log" | sed 's/^/  /' || true
failed=0
if [ "$status" -ne 0 ]; then
  echo "soak: tarrow exited with status $status"
  grep -m 5 -E 'ERROR|runtime error|broken rule|did not end' "$log" "$out" | sed 's/^/  /' || true
  failed=1
fi
ended=$(grep -c -E '^game [0-9]+ winner ' "$out" || true)
if [ "$ended" -ne "$games" ]; then
  echo "soak: $ended of $games games ended"
  failed=1
fi
rules=$(grep -E '^invariants: ' "$log" | tail -1 || true)
if [ -z "$rules" ] || ! grep -q ', 0 broken$' <<<"$rules"; then
  echo "soak: rules broken: ${rules:-no invariants line}"
  grep -m 5 '^broken rule:' "$log" | sed 's/^/  /' || true
  failed=1
fi
if grep -q -E 'ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:' "$log"; then
  echo "soak: the sanitizers reported an error"
  failed=1
fi

resident_at() { awk -v g="$1" '$1=="memory" && $4==g":" {print $6}' "$log"; }
if [ "$games" -ge 1000 ]; then
  first=$(resident_at 1000)
  last=$(resident_at "$games")
  if [ -z "$first" ] || [ -z "$last" ]; then
    echo "soak: no memory lines for game 1000 and game $games"
    failed=1
  else
    growth=$(( last - first ))
    echo "soak: resident memory after game 1000: $first kB, after game $games: $last kB, growth $growth kB (allowed $max_growth_kb kB)"
    if [ "$growth" -gt "$max_growth_kb" ]; then
      echo "soak: memory grew by more than $max_growth_kb kB after the first thousand games"
      failed=1
    fi
  fi
fi
echo "soak: ${rules:-no invariants line}; $(grep -E '^simulated ' "$out" || echo 'no summary line'); ${took} s in all"
if [ "$failed" -ne 0 ]; then
  echo "soak: FAILED (log: $log)"
  exit 1
fi
echo "soak: passed"
