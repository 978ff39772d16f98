#!/usr/bin/env bash
# make bench: measures the game's figures of speed and memory, each side by side in this one run
# with what it is compared against, and prints them as one Markdown table (preceded by the
# machine it ran on).
#
#   bench/run_bench.sh [BUILD_DIR]     (default: build; built with the benchmarks)
#
# Window figures (idle CPU, start-up, peak memory) run the real program in a window on a private
# Xvfb display when Xvfb is installed (the renderer SDL picks there is named in the notes), else
# headless with the real-time frame loop, which the table then says. Installs jq, valgrind, Xvfb
# and GNU time with apt-get when they are missing (Debian packages only).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
case "$build" in /*) ;; *) build=$root/$build ;; esac
tarrow=$build/app/tarrow
minimal=$build/bench/minimal_window
screen_bench=$build/bench/screen_bench
resgen=$build/tools/resgen/resgen
ad_server=$build/bench/ad_picture_server
for f in "$tarrow" "$minimal" "$screen_bench" "$resgen" "$ad_server"; do
  [ -x "$f" ] || { echo "run_bench: $f is missing; build $build with the benchmarks first" >&2; exit 1; }
done

# ---- tools ----------------------------------------------------------------------------------
need=()
command -v jq > /dev/null || need+=(jq)
command -v valgrind > /dev/null || need+=(valgrind)
command -v Xvfb > /dev/null || need+=(xvfb xauth)
[ -x /usr/bin/time ] || need+=(time)
if [ ${#need[@]} -gt 0 ]; then
  echo "run_bench: installing ${need[*]}" >&2
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get update -qq >&2 || true
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${need[@]}" >&2 || true
fi
command -v jq > /dev/null || { echo "run_bench: jq is needed" >&2; exit 1; }

work=$(mktemp -d /tmp/tarrow-bench-XXXXXX)
xvfb_pid=""
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2> /dev/null && wait "$xvfb_pid" 2> /dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# Arithmetic on decimals.
calc() { awk "BEGIN { printf \"$1\", $2 }"; }
median() { sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
now_ms() { echo $(( $(date +%s%N) / 1000000 )); }
# CPU time (user + system) of a process in seconds, from /proc/PID/stat.
cpu_seconds() { awk -v hz="$(getconf CLK_TCK)" '{ print ($14 + $15) / hz }' "/proc/$1/stat"; }

# ---- the display ----------------------------------------------------------------------------
mode=headless
if command -v Xvfb > /dev/null; then
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3> "$work/display" > "$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
  if [ -s "$work/display" ]; then
    export DISPLAY=:$(head -1 "$work/display")
    mode=window
  fi
fi
window_args=(--window 450x800)
[ "$mode" = headless ] && window_args=(--headless)
renderer="none (headless)"
if [ "$mode" = window ]; then renderer=$("$minimal" | sed -n 's/^renderer //p'); fi

echo "run_bench: measuring (mode: $mode) ..." >&2

# ---- 1, 2: the game screen's frame ----------------------------------------------------------
"$screen_bench" --benchmark_format=json --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  --benchmark_enable_random_interleaving=true > "$work/screen.json" 2> "$work/screen.log"
bench_median() {  # name prefix -> median real time in microseconds
  jq -r --arg n "$1" '.benchmarks[] | select((.run_name | startswith($n)) and .aggregate_name == "median")
                      | .real_time' "$work/screen.json" | head -1
}
bench_counter() {
  jq -r --arg n "$1" --arg c "$2" '.benchmarks[] | select((.run_name | startswith($n)) and .aggregate_name == "median")
                                   | .[$c]' "$work/screen.json" | head -1
}
draw_engine=$(bench_median BM_GameScreenDrawEngine)
draw_raw=$(bench_median BM_GameScreenDrawRawSdl)
frame=$(bench_median BM_GameScreenFrame)
quads=$(bench_counter BM_GameScreenDrawRawSdl quads)
differing=$(bench_counter BM_GameScreenDrawRawSdl pixels_differing)
planes=$(bench_counter BM_GameScreenDrawEngine aeroplanes)

# ---- 3: CPU while the menu sits idle --------------------------------------------------------
data=$work/data
echo "wait 0.1" > "$work/first.script"
"$tarrow" "${window_args[@]}" --data-dir "$data" --script "$work/first.script" > /dev/null 2>&1 || true  # first launch
idle_share() {  # command... -> share of one core over seconds 3..8 of its run
  "$@" > /dev/null 2>&1 &
  local pid=$! a b t0 t1
  sleep 3
  a=$(cpu_seconds "$pid"); t0=$(now_ms)
  sleep 5
  b=$(cpu_seconds "$pid"); t1=$(now_ms)
  kill -TERM "$pid" 2> /dev/null || true
  wait "$pid" 2> /dev/null || true
  calc "%.3f" "($b - $a) / (($t1 - $t0) / 1000)"
}
idle_game=$(idle_share "$tarrow" "${window_args[@]}" --data-dir "$data")
idle_minimal="n/a"
if [ "$mode" = window ]; then idle_minimal=$(idle_share "$minimal" --idle 10); fi

# ---- 4: start-up to the first presented frame -----------------------------------------------
echo "wait 0.02" > "$work/one-frame.script"
time_runs() {  # runs the command 5 times (after one warm-up), prints the median wall time in ms
  "$@" > /dev/null 2>&1 || true
  for _ in 1 2 3 4 5; do
    local s e
    s=$(now_ms); "$@" > /dev/null 2>&1 || true; e=$(now_ms)
    echo $(( e - s ))
  done | median
}
start_game=$(time_runs "$tarrow" "${window_args[@]}" --data-dir "$data" --script "$work/one-frame.script")
start_minimal="n/a"
if [ "$mode" = window ]; then start_minimal=$(time_runs "$minimal"); fi

# ---- 5: peak memory of a game in play -------------------------------------------------------
# Menu, setup, Start, the help closed, then the die rolled five times (a person against the
# computer, the default seats), in a fresh data directory.
{
  echo "wait 2.1"; echo "tap 375 667"; echo "wait 0.5"; echo "tap 375 183"; echo "wait 0.5"
  echo "tap 627 1109"; echo "wait 0.5"
  for _ in 1 2 3 4 5; do echo "tap 375 302"; echo "wait 3"; done
} > "$work/play.script"
/usr/bin/time -f "%M" -o "$work/peak-game" "$tarrow" "${window_args[@]}" --data-dir "$work/play-data" \
  --script "$work/play.script" > "$work/play.log" 2>&1 || true
peak_game=$(tail -1 "$work/peak-game")
peak_minimal="n/a"
if [ "$mode" = window ]; then
  /usr/bin/time -f "%M" -o "$work/peak-minimal" "$minimal" > /dev/null 2>&1 || true
  peak_minimal=$(tail -1 "$work/peak-minimal")
fi
game_screens=$(grep -c '^scene GameScene' "$work/play.log" || true)

# ---- 5b: peak memory with a huge ad picture offered ------------------------------------------
# Headless, from a fresh data directory, to the menu with the configuration loaded: its button
# and interstitial ads show a 16000 x 16000 PNG, against the same with a 90 x 90 one.
mkfifo "$work/ad-server-in"
"$ad_server" < "$work/ad-server-in" > "$work/ad-server.out" 2> "$work/ad-server.log" &
ad_server_pid=$!
exec 4> "$work/ad-server-in"  # the server runs until this closes
for _ in $(seq 100); do [ "$(wc -l < "$work/ad-server.out")" -ge 2 ] && break; sleep 0.1; done
small_url=$(sed -n 1p "$work/ad-server.out")
huge_url=$(sed -n 2p "$work/ad-server.out")
printf 'sync\nwait 2.6\nwait 5\n' > "$work/ad.script"
ad_peak() {  # configuration address -> peak resident set in kB
  rm -rf "$work/ad-data"
  /usr/bin/time -f "%M" -o "$work/ad-peak" "$tarrow" --headless --data-dir "$work/ad-data" --config-url "$1" \
    --script "$work/ad.script" > /dev/null 2>&1 || true
  tail -1 "$work/ad-peak"
}
peak_ad_small=$(ad_peak "$small_url")
peak_ad_huge=$(ad_peak "$huge_url")
exec 4>&-
wait "$ad_server_pid" 2> /dev/null || true

# ---- 6, 7: the simulation -------------------------------------------------------------------
sim_games=200
"$tarrow" --simulate "$sim_games" --seed 1 > "$work/sim.out" 2> "$work/sim.log"
games_per_second=$(sed -n 's/.*: \([0-9.]*\) games per second$/\1/p' "$work/sim.out")
game_time=$(sed -n 's/^game time: \([0-9.]*\) s of play in .*/\1/p' "$work/sim.log")
per_game_play=$(calc "%.0f" "$game_time / $sim_games")
speedup=$(calc "%.0f" "$games_per_second * $game_time / $sim_games")
instructions() {  # games -> callgrind's instruction count of tarrow --simulate GAMES
  valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.out" "$tarrow" --simulate "$1" --seed 1 \
    2>&1 > /dev/null | sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
}
ir_one=""; ir_six=""; ir_game="n/a"; ir_start="n/a"
if command -v valgrind > /dev/null; then
  ir_one=$(instructions 1)
  ir_six=$(instructions 6)
  ir_game=$(( (ir_six - ir_one) / 5 ))
  ir_start=$(( ir_one - ir_game ))
fi

# ---- 8: the resource generator --------------------------------------------------------------
s=$(now_ms)
"$resgen" --out "$work/res" --font "$build/share/tarrow/fonts/Redocn.ttf" \
  --latin-font /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf > "$work/resgen.log" 2>&1
resgen_ms=$(( $(now_ms) - s ))
resgen_bytes=$(du -sb "$work/res" | cut -f1)
resgen_files=$(find "$work/res" -type f | wc -l)
# What the pictures hold once decoded: width x height x 4 bytes each (from the PNG headers).
raw_pixels=0
while IFS= read -r png; do
  read -r w h < <(od -An -tu1 -j16 -N8 "$png" | awk '{ print $1*16777216 + $2*65536 + $3*256 + $4, $5*16777216 + $6*65536 + $7*256 + $8 }')
  raw_pixels=$(( raw_pixels + w * h * 4 ))
done < <(find "$work/res" -name '*.png')
png_bytes=$(find "$work/res" -name '*.png' -printf '%s\n' | awk '{ s += $1 } END { print s + 0 }')

# ---- the table ------------------------------------------------------------------------------
ratio() { if [[ "$2" =~ ^[0-9.]+$ ]] && [[ "$1" =~ ^[0-9.]+$ ]]; then calc "%.2f" "$1 / $2"; else echo "n/a"; fi; }
mb() { calc "%.1f MB" "$1 / 1048576"; }
kb_mb() { if [[ "$1" =~ ^[0-9]+$ ]]; then calc "%.1f MB" "$1 / 1024"; else echo "n/a"; fi; }
where="in a 450 x 800 window on Xvfb"
[ "$mode" = headless ] && where="headless (no window, no drawing)"

cpu=$(lscpu | sed -n 's/^Model name: *//p' | head -1)
cores=$(nproc)
ram=$(awk '/^MemTotal/ { printf "%.1f GiB", $2 / 1048576 }' /proc/meminfo)
echo "Machine: $cpu, $cores cores, $ram RAM; $(date -u +%Y-%m-%d); renderer: $renderer; load average at the start: $(cut -d' ' -f1-3 /proc/loadavg)"
echo
echo "| Figure | Measured | Compared against | Ratio |"
echo "| --- | --- | --- | --- |"
echo "| Game screen in play, one frame drawn (board, $planes aeroplanes, die rolling, labels; $quads quads, 450 x 800 software renderer) | $(calc "%.2f ms" "$draw_engine / 1000") | the same quads as raw SDL calls in the same renderer: $(calc "%.2f ms" "$draw_raw / 1000") ($differing pixels differ) | $(ratio "$draw_engine" "$draw_raw") |"
echo "| Game screen in play, whole frame (input, timers, actions, drawing, present) | $(calc "%.2f ms" "$frame / 1000") | the 20 ms frame budget | $(calc "%.1f %%" "$frame / 200") of it |"
echo "| CPU while the menu sits idle, $where | $(calc "%.1f %%" "$idle_game * 100") of one core | minimal SDL program presenting an empty frame every 20 ms: $( [ "$idle_minimal" = n/a ] && echo n/a || calc "%.1f %%" "$idle_minimal * 100") | $(ratio "$idle_game" "$idle_minimal") |"
echo "| Start-up to the first presented frame (launch to exit after one frame, median of 5), $where | $start_game ms | minimal SDL program that opens a window and presents once: $start_minimal ms | $(ratio "$start_game" "$start_minimal") |"
echo "| Peak memory of a game in play (menu, setup, game screen, 5 rolls; $game_screens game screen), $where | $(kb_mb "$peak_game") | the same minimal SDL program: $(kb_mb "$peak_minimal") | $(ratio "$peak_game" "$peak_minimal") |"
echo "| Peak memory to the menu with the ads' picture a 16000 x 16000 PNG (refused by its header), headless | $(kb_mb "$peak_ad_huge") | the same with a 90 x 90 picture: $(kb_mb "$peak_ad_small") | $(ratio "$peak_ad_huge" "$peak_ad_small") |"
echo "| Simulated games per second (tarrow --simulate $sim_games, four computer seats) | $games_per_second | real time: a game is $per_game_play s of play | ${speedup} x real time |"
echo "| Instructions per simulated game (callgrind, games 2 to 6 of --simulate 6) | $( [ "$ir_game" = n/a ] && echo n/a || calc "%.1f M" "$ir_game / 1e6") | start-up and one game's set-up (the rest of --simulate 1): $( [ "$ir_start" = n/a ] && echo n/a || calc "%.1f M" "$ir_start / 1e6") | $(ratio "$ir_game" "$ir_start") |"
echo "| Resource generator run time | $resgen_ms ms | the game's start-up above: $start_game ms | $(ratio "$resgen_ms" "$start_game") |"
echo "| Resource generator output ($resgen_files files; the font is copied beside it by the build) | $(mb "$resgen_bytes") | its pictures decoded (width x height x 4): $(mb "$raw_pixels"), as PNG: $(mb "$png_bytes") | $(ratio "$png_bytes" "$raw_pixels") |"
