#!/usr/bin/env bash
# make bench: the game's figures of speed and memory, each measured in this one run beside what
# it is compared with, for the build under test ("now") and for the game as it was before its
# frame loop and drawing were reworked ("today"), printed as one Markdown table headed by the
# machine it ran on. docs/performance.md says how each row is measured.
#
#   bench/run_bench.sh [BUILD_DIR [BEFORE_COMMIT]]     (default: build, and no "today" column)
#
# BENCH_ROWS=peak,start (a comma-separated choice of idle, frame, start, peak, ad, sim, resgen)
# measures and prints only those rows; unset or "all", every row.
#
# With BEFORE_COMMIT the source of that commit is taken with git archive into
# build-before/src (once) and the program, its resources and the frame benchmark (this tree's
# bench/game_frames.cpp, which uses only engine calls that commit had) are built in
# build-before/out. Every window figure runs the real program in a 450 x 800 window on a private
# Xvfb display; CPU figures are process CPU time (user + system) from /proc, of the program and
# of the display server. Installs valgrind, Xvfb, xdotool and GNU time with apt-get when they
# are missing (Debian packages only).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
before_commit=${2:-}
case "$build" in /*) ;; *) build=$root/$build ;; esac
tarrow=$build/app/tarrow
minimal=$build/bench/minimal_window
raw=$build/bench/raw_board
frames_now=$build/bench/game_frames
resgen=$build/tools/resgen/resgen
res=$build/share/tarrow
ad_server=$build/bench/ad_picture_server
for f in "$tarrow" "$minimal" "$raw" "$frames_now" "$resgen" "$ad_server"; do
  [ -x "$f" ] || { echo "run_bench: $f is missing; build $build with the benchmarks first" >&2; exit 1; }
done

# ---- tools ----------------------------------------------------------------------------------
need=()
command -v valgrind > /dev/null || need+=(valgrind)
command -v Xvfb > /dev/null || need+=(xvfb xauth)
command -v xdotool > /dev/null || need+=(xdotool)
command -v taskset > /dev/null || need+=(util-linux)
[ -x /usr/bin/time ] || need+=(time)
if [ ${#need[@]} -gt 0 ]; then
  echo "run_bench: installing ${need[*]}" >&2
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=600 update -qq >&2 || true
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y -qq \
    --no-install-recommends "${need[@]}" >&2 || true
fi
for t in Xvfb xdotool /usr/bin/time; do
  command -v "$t" > /dev/null || { echo "run_bench: $t is needed" >&2; exit 1; }
done

# ---- the build of "today" -------------------------------------------------------------------
tarrow_before=""
frames_before=""
if [ -n "$before_commit" ]; then
  before=$root/build-before
  if [ ! -f "$before/src/.commit" ] || [ "$(cat "$before/src/.commit")" != "$before_commit" ]; then
    echo "run_bench: taking the source of $before_commit into $before/src" >&2
    rm -rf "$before/src"
    mkdir -p "$before/src"
    if git -C "$root" archive "$before_commit" | tar -x -C "$before/src"; then
      echo "$before_commit" > "$before/src/.commit"
    else
      echo "run_bench: commit $before_commit is not in this repository; no \"today\" column" >&2
      rm -rf "$before/src"
    fi
  fi
  if [ -f "$before/src/.commit" ]; then
    cp "$root/bench/game_frames.cpp" "$before/src/bench/game_frames.cpp"
    if ! grep -q "game_frames" "$before/src/bench/CMakeLists.txt"; then
      printf '\nadd_executable(game_frames game_frames.cpp)\ntarget_link_libraries(game_frames PRIVATE tarrow_screens)\n' \
        >> "$before/src/bench/CMakeLists.txt"
    fi
    echo "run_bench: building $before_commit in $before/out" >&2
    if cmake -S "$before/src" -B "$before/out" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARROW_BUILD_TESTS=OFF \
         -DTARROW_BUILD_BENCH=ON > "$before/cmake.log" 2>&1 &&
       cmake --build "$before/out" --target tarrow resources game_frames -j "$(nproc)" > "$before/build.log" 2>&1; then
      tarrow_before=$before/out/app/tarrow
      frames_before=$before/out/bench/game_frames
    else
      echo "run_bench: the build of $before_commit failed (see $before/build.log); no \"today\" column" >&2
    fi
  fi
fi

work=$(mktemp -d /tmp/tarrow-bench-XXXXXX)
xvfb_pid=""
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2> /dev/null && wait "$xvfb_pid" 2> /dev/null
  rm -rf "$work"
}
trap cleanup EXIT

rows=${BENCH_ROWS:-all}
# True when the row (or group of rows) `$1` is to be measured.
want() { [ "$rows" = all ] || [[ ",$rows," == *",$1,"* ]]; }
calc() { awk "BEGIN { printf \"$1\", $2 }"; }
num() { [[ "$1" =~ ^[0-9.]+$ ]]; }
median() { sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) print ""; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
now_ms() { echo $(( $(date +%s%N) / 1000000 )); }
# CPU seconds (user + system) of a process, from /proc/PID/stat.
cpu_seconds() { awk -v hz="$(getconf CLK_TCK)" '{ sub(/^.*\) /, ""); print ($12 + $13) / hz }' "/proc/$1/stat" 2> /dev/null || echo 0; }

# ---- the display ----------------------------------------------------------------------------
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3> "$work/display" > "$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "run_bench: Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$(head -1 "$work/display")
window=(--window 450x800)

# The environment that makes an SDL program use the renderer `$1` ("software": SDL's software
# renderer on plain shared memory, as the game sets it up).
renderer_env() {
  if [ "$1" = software ]; then echo "SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0"; else echo "SDL_RENDER_DRIVER=$1"; fi
}
sdl_default=$("$minimal" | sed -n 's/^renderer //p')
# The renderer a build of tarrow chooses here (builds that do not say use SDL's first one).
renderer_of() {
  local d=$work/probe-$RANDOM
  echo "wait 0.02" > "$work/probe.script"
  local r
  r=$("$1" "${window[@]}" --data-dir "$d" --script "$work/probe.script" 2>&1 | sed -n 's/^renderer: \([a-z0-9_]*\).*/\1/p' | head -1)
  echo "${r:-$sdl_default}"
}

echo "run_bench: measuring ..." >&2
builds=(now)
[ -n "$tarrow_before" ] && builds=(today now)
declare -A bin frames_bin renderer
bin[now]=$tarrow; frames_bin[now]=$frames_now
bin[today]=$tarrow_before; frames_bin[today]=$frames_before
for b in "${builds[@]}"; do renderer[$b]=$(renderer_of "${bin[$b]}"); done

# Share of one core (program + display server) over seconds FROM..FROM+5 of the command's run;
# `clicks` (window x, y pairs with the seconds to wait after each) are made first.
idle_share() {  # from clicks... -- command...
  local from=$1; shift
  local clicks=()
  while [ "$1" != "--" ]; do clicks+=("$1"); shift; done
  shift
  "$@" > "$work/idle.log" 2>&1 &
  local pid=$! a b xa xb t0 t1 waited=0
  if [ ${#clicks[@]} -gt 0 ]; then
    local w
    w=$(timeout 10 xdotool search --sync --name '^Tarrow$' 2> /dev/null | head -1)
    sleep 3; waited=3
    local i=0
    while [ $i -lt ${#clicks[@]} ]; do
      [ -n "$w" ] && xdotool mousemove --window "$w" "${clicks[$i]}" "${clicks[$((i + 1))]}" click 1
      sleep "${clicks[$((i + 2))]}"
      waited=$(calc "%.1f" "$waited + ${clicks[$((i + 2))]}")
      i=$((i + 3))
    done
  fi
  sleep "$(calc "%.1f" "$from - $waited")"
  a=$(cpu_seconds "$pid"); xa=$(cpu_seconds "$xvfb_pid"); t0=$(now_ms)
  sleep 5
  b=$(cpu_seconds "$pid"); xb=$(cpu_seconds "$xvfb_pid"); t1=$(now_ms)
  kill -TERM "$pid" 2> /dev/null || true
  wait "$pid" 2> /dev/null || true
  calc "%.2f" "100 * ($b - $a + $xb - $xa) / (($t1 - $t0) / 1000)"
}

# ---- 1, 2: CPU while the menu sits idle, and while a game waits for a tap --------------------
if want idle; then
declare -A idle_menu idle_wait idle_raw reached
for b in "${builds[@]}"; do
  rm -rf "$work/idle-$b"
  idle_menu[$b]=$(idle_share 3 -- "${bin[$b]}" "${window[@]}" --data-dir "$work/idle-$b")
  # Start on the menu, Start on the setup screen (a person against the computer), the help
  # closed: then the die waits for the person.
  rm -rf "$work/wait-$b"
  idle_wait[$b]=$(idle_share 9 225 400 1 225 691 1.5 376 135 1.5 -- "${bin[$b]}" "${window[@]}" --data-dir "$work/wait-$b")
  reached[$b]=$(grep -c '^close HelpLayer' "$work/idle.log" || true)
  idle_raw[$b]=$(idle_share 3 -- env $(renderer_env "${renderer[$b]}") "$raw" "$res" "${window[@]}" --idle 10)
done

fi
# ---- 3: one whole frame in play, software renderer -------------------------------------------
if want frame; then
frame_ms() {  # game_frames output -> CPU ms (program + server) per drawn frame, per frame run
  awk '{ for (i = 1; i < NF; i++) v[$i] = $(i + 1) } END {
         if (v["presented"] > 0) printf "%.2f %.2f %d %d\n", (v["cpu_ms"] + v["server_ms"]) / v["presented"],
                                        (v["cpu_ms"] + v["server_ms"]) / v["frames"], v["frames"], v["presented"] }'
}
declare -A frame frame_run frame_count frame_drawn res_dir
res_dir[now]=$res
res_dir[today]=${before:-}/out/resources
sw_env=$(renderer_env software)
for b in "${builds[@]}"; do
  read -r frame[$b] frame_run[$b] frame_count[$b] frame_drawn[$b] < <(env $sw_env "${frames_bin[$b]}" "${window[@]}" \
    --res-dir "${res_dir[$b]}" --frames 1000 --server-pid "$xvfb_pid" | frame_ms)
done
raw_frame=$(env $sw_env "$raw" "$res" "${window[@]}" --frames 1000 --server-pid "$xvfb_pid" |
  awk '{ for (i = 1; i < NF; i++) v[$i] = $(i + 1) } END { printf "%.2f", (v["cpu_ms"] + v["server_ms"]) / v["frames"] }')

fi
# ---- 4: start-up to the first presented frame -----------------------------------------------
if want start; then
echo "wait 0.02" > "$work/one-frame.script"
time_runs() {  # the command 5 times after a warm-up: the median wall time in ms, launch to exit
  "$@" > /dev/null 2>&1 || true
  for _ in 1 2 3 4 5; do
    local s e
    s=$(now_ms); "$@" > /dev/null 2>&1 || true; e=$(now_ms)
    echo $(( e - s ))
  done | median
}
# The median over 5 runs (after a warm-up) of the wall time from launch until the program writes
# a line holding `pattern` (it writes it right after presenting its first frame).
first_present_runs() {  # pattern command...
  local pattern=$1; shift
  "$@" > /dev/null 2>&1 || true
  for _ in 1 2 3 4 5; do
    local s t="" line
    s=$(now_ms)
    while IFS= read -r line; do
      if [[ "$line" == *"$pattern"* ]]; then t=$(( $(now_ms) - s )); break; fi
    done < <("$@" 2>&1)
    wait $! 2> /dev/null || true
    if [ -n "$t" ]; then echo "$t"; fi
  done | median
}
declare -A start start_exit start_min start_min_exit
for b in "${builds[@]}"; do
  if [ "$b" = now ]; then  # the build of today does not say when it presented
    start[$b]=$(first_present_runs "first frame presented" "${bin[$b]}" "${window[@]}" --data-dir "$work/start-$b" \
      --script "$work/one-frame.script")
  fi
  start_exit[$b]=$(time_runs "${bin[$b]}" "${window[@]}" --data-dir "$work/start-$b" --script "$work/one-frame.script")
  start_min[$b]=$(first_present_runs "renderer " env $(renderer_env "${renderer[$b]}") "$minimal")
  start_min_exit[$b]=$(time_runs env $(renderer_env "${renderer[$b]}") "$minimal")
done

fi
# ---- 5: peak memory of a game in play -------------------------------------------------------
if want peak; then
# Menu, setup, Start, the help closed, then the die rolled five times (a person against the
# computer, the default seats), in a fresh data directory.
{
  echo "wait 2.1"; echo "tap 375 667"; echo "wait 0.5"; echo "tap 375 183"; echo "wait 0.5"
  echo "tap 627 1109"; echo "wait 0.5"
  for _ in 1 2 3 4 5; do echo "tap 375 302"; echo "wait 3"; done
} > "$work/play.script"
peak_kb() { /usr/bin/time -f "%M" -o "$work/peak" "$@" > "$work/peak.log" 2>&1 || true; tail -1 "$work/peak"; }
declare -A peak peak_min
for b in "${builds[@]}"; do
  rm -rf "$work/play-$b"
  peak[$b]=$(peak_kb "${bin[$b]}" "${window[@]}" --data-dir "$work/play-$b" --script "$work/play.script")
  peak_min[$b]=$(peak_kb env $(renderer_env "${renderer[$b]}") "$minimal")
done

fi
# ---- 5b: peak memory with a huge ad picture offered ------------------------------------------
if want ad; then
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

fi
# ---- 6, 7: the simulation -------------------------------------------------------------------
if want sim; then
instructions() {  # binary games -> callgrind's instruction count of tarrow --simulate GAMES
  valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.out" "$1" --simulate "$2" --seed 1 \
    2>&1 > /dev/null | sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
}
core=$(( $(nproc) - 1 ))
declare -A ir gps gps_wall
for b in "${builds[@]}"; do
  one=$(instructions "${bin[$b]}" 1)
  six=$(instructions "${bin[$b]}" 6)
  ir[$b]=$(( (six - one) / 5 ))
  /usr/bin/time -f "%U %S" -o "$work/sim-time" taskset -c "$core" "${bin[$b]}" --simulate 200 --seed 1 \
    > "$work/sim.out" 2> "$work/sim.log"
  gps[$b]=$(awk '{ printf "%.0f", 200 / ($1 + $2) }' "$work/sim-time")
  gps_wall[$b]=$(sed -n 's/.*: \([0-9.]*\) games per second$/\1/p' "$work/sim.out")
done
game_time=$(sed -n 's/^game time: \([0-9.]*\) s of play in .*/\1/p' "$work/sim.log")

fi
# ---- the resource generator -----------------------------------------------------------------
if want resgen; then
s=$(now_ms)
"$resgen" --out "$work/res" --font "$build/share/tarrow/fonts/Redocn.ttf" \
  --latin-font /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf > "$work/resgen.log" 2>&1
resgen_ms=$(( $(now_ms) - s ))
resgen_bytes=$(du -sb "$work/res" | cut -f1)
resgen_files=$(find "$work/res" -type f | wc -l)
raw_pixels=0
while IFS= read -r png; do
  read -r w h < <(od -An -tu1 -j16 -N8 "$png" | awk '{ print $1*16777216 + $2*65536 + $3*256 + $4, $5*16777216 + $6*65536 + $7*256 + $8 }')
  raw_pixels=$(( raw_pixels + w * h * 4 ))
done < <(find "$work/res" -name '*.png')
png_bytes=$(find "$work/res" -name '*.png' -printf '%s\n' | awk '{ s += $1 } END { print s + 0 }')

fi
# ---- the table ------------------------------------------------------------------------------
v() { local x=${1:-}; [ -n "$x" ] && echo "$x" || echo "n/a"; }  # a value or n/a
t() { [ -n "$tarrow_before" ] && v "$1" || echo "not measured"; }
pct() { num "${1:-}" && calc "%.1f %%" "$1" || echo "n/a"; }
ratio() {
  if num "${1:-}" && num "${2:-}" && awk "BEGIN { exit !($2 > 0) }"; then calc "%.2f" "$1 / $2"; else echo "n/a"; fi
}
mb() { num "${1:-}" && calc "%.1f MB" "$1 / 1024" || echo "n/a"; }
met() { num "${1:-}" && awk "BEGIN { exit !($1 $2) }" && echo "yes" || echo "**no**"; }
rn=${renderer[now]}
rt=${renderer[today]:-}

cpu=$(lscpu | sed -n 's/^Model name: *//p' | head -1)
echo "Machine: $cpu, $(nproc) cores, $(awk '/^MemTotal/ { printf "%.1f GiB", $2 / 1048576 }' /proc/meminfo) RAM;" \
  "$(date -u +%Y-%m-%d); load average at the start: $(cut -d' ' -f1-3 /proc/loadavg);" \
  "today = $( [ -n "$tarrow_before" ] && echo "commit $before_commit, renderer $rt" || echo "not measured"); now = this build, renderer $rn"
echo
echo "| Figure | Goal | Today | Now | Compared with (now) | Now ÷ that | Goal met |"
echo "| --- | --- | --- | --- | --- | --- | --- |"
if want idle; then
  echo "| CPU of the game and the display server while the menu sits idle (450 x 800, Xvfb) | ≤ 2 % | $( [ -n "$tarrow_before" ] && echo "$(pct "${idle_menu[today]:-}") ($rt; raw SDL board idling: $(pct "${idle_raw[today]:-}"))" || echo "not measured") | $(pct "${idle_menu[now]}") | raw SDL program showing the board and waiting for events ($rn): $(pct "${idle_raw[now]}") | $(ratio "${idle_menu[now]}" "${idle_raw[now]}") | $(met "${idle_menu[now]}" "<= 2") |"
fi
if want idle; then
  echo "| the same while a game waits for a person's tap | ≤ 2 % | $( [ -n "$tarrow_before" ] && echo "$(pct "${idle_wait[today]:-}")$( [ "${reached[today]:-0}" -ge 1 ] || echo " (the clicks did not reach the game)")" || echo "not measured") | $(pct "${idle_wait[now]}")$( [ "${reached[now]:-0}" -ge 1 ] || echo " (the clicks did not reach the game)") | the same raw SDL program: $(pct "${idle_raw[now]}") | $(ratio "${idle_wait[now]}" "${idle_raw[now]}") | $(met "${idle_wait[now]}" "<= 2") |"
fi
if want frame; then
  echo "| one whole game frame in play (input, timers, actions, drawing, present; CPU of game and server per drawn frame), software renderer, 450 x 800 | ≤ 10 % of 20 ms (≤ 2 ms) | $( [ -n "$tarrow_before" ] && echo "$(v "${frame[today]:-}") ms = $(calc "%.1f %%" "${frame[today]:-0} * 5")" || echo "not measured") | $(v "${frame[now]}") ms = $(calc "%.1f %%" "${frame[now]:-0} * 5") ($(v "${frame_drawn[now]}") of $(v "${frame_count[now]}") frames drew; per frame run $(v "${frame_run[now]}") ms) | raw SDL program drawing the same board, pieces and captions, per frame: $raw_frame ms | $(ratio "${frame[now]}" "$raw_frame") | $(met "${frame[now]}" "<= 2") |"
fi
if want start; then
  echo "| start-up to the first presented frame (median of 5; a data directory that has seen a launch) | ≤ 1.5 x | $( [ -n "$tarrow_before" ] && echo "launch to exit after one frame (it does not say when it presented): ${start_exit[today]} ms = $(ratio "${start_exit[today]}" "${start_min_exit[today]}") x the minimal program's ${start_min_exit[today]} ms ($rt)" || echo "not measured") | $(v "${start[now]}") ms to the first present (launch to exit after one frame: ${start_exit[now]} ms = $(ratio "${start_exit[now]}" "${start_min_exit[now]}") x) | minimal SDL program opening a window and presenting once ($rn): $(v "${start_min[now]}") ms to its present (to exit: ${start_min_exit[now]} ms) | $(ratio "${start[now]:-}" "${start_min[now]:-}") | $(met "$(ratio "${start[now]:-}" "${start_min[now]:-}")" "<= 1.5") |"
fi
if want peak; then
  echo "| peak memory of a game in play (menu, setup, game screen, 5 rolls) | ≤ 3 x | $( [ -n "$tarrow_before" ] && echo "$(mb "${peak[today]}") = $(ratio "${peak[today]}" "${peak_min[today]}") x (minimal $rt: $(mb "${peak_min[today]}"))" || echo "not measured") | $(mb "${peak[now]}") | the same minimal program ($rn): $(mb "${peak_min[now]}") | $(ratio "${peak[now]}" "${peak_min[now]}") | $(met "$(ratio "${peak[now]}" "${peak_min[now]}")" "<= 3") |"
fi
if want sim; then
  echo "| instructions per simulated four-computer game (callgrind, games 2 to 6 of --simulate 6) | ≤ 10 M | $( [ -n "$tarrow_before" ] && calc "%.1f M" "${ir[today]} / 1e6" || echo "not measured") | $(calc "%.1f M" "${ir[now]} / 1e6") | the goal | $(calc "%.2f" "${ir[now]} / 1e7") | $(met "${ir[now]}" "<= 10000000") |"
fi
if want sim; then
  echo "| simulated games per second, one core (200 games, per CPU second) | ≥ 500 | $(t "${gps[today]:-}") | ${gps[now]} (by the wall clock: ${gps_wall[now]}) | real time: a game is $(calc "%.0f" "${game_time:-0} / 200") s of play | $(calc "%.0f" "${gps[now]} * ${game_time:-0} / 200") x real time | $(met "${gps[now]}" ">= 500") |"
fi
if want ad; then
  echo
  echo "| Other figures | Measured | Compared with | Ratio |"
  echo "| --- | --- | --- | --- |"
  echo "| peak memory to the menu with the ads' picture a 16000 x 16000 PNG (refused by its header), headless | $(mb "$peak_ad_huge") | the same with a 90 x 90 picture: $(mb "$peak_ad_small") | $(ratio "$peak_ad_huge" "$peak_ad_small") |"
fi
if want resgen; then
  echo
  echo "| Resource generator | Measured | Compared with | Ratio |"
  echo "| --- | --- | --- | --- |"
  echo "| run time | $resgen_ms ms | the game's start-up above (to exit): $(v "${start_exit[now]:-}") ms | $(ratio "$resgen_ms" "${start_exit[now]:-}") |"
fi
if want resgen; then
  echo "| output ($resgen_files files; the font is copied beside it by the build) | $(calc "%.1f MB" "$resgen_bytes / 1048576") | its pictures decoded (width x height x 4): $(calc "%.1f MB" "$raw_pixels / 1048576"), as PNG: $(calc "%.1f MB" "$png_bytes / 1048576") | $(ratio "$png_bytes" "$raw_pixels") |"
fi
