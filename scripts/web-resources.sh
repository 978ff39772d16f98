#!/usr/bin/env bash
# Makes the resource root of the browser build from the native generator's output, smaller to
# send to a phone:
#   - the font keeps only the characters the texts, captions and the program's own words use
#     (pyftsubset from Debian's fonttools), plus printable ASCII;
#   - each PNG is reduced to a palette of at most 256 colours by pngquant (quality 70-95) when
#     that makes it smaller; otherwise it is kept as it is;
#   - sounds longer than 100 kB (the music) are encoded again at 64 kbit/s by lame;
#   - everything else is copied as it is.
# Usage: web-resources.sh NATIVE_RESOURCE_ROOT OUT_DIR
# The tools are installed with apt-get when missing (sudo when not root). Writes OUT_DIR/.web-stamp.
set -euo pipefail

src="$1"
out="$2"
tree="$(cd "$(dirname "$0")/.." && pwd)"

missing=()
for p in pngquant lame fonttools python3; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  echo "web-resources: installing ${missing[*]}" >&2
  apt=("${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900)
  "${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}" >&2 ||
    { "${apt[@]}" update -qq && "${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}" >&2; }
fi

rm -rf "$out"
mkdir -p "$out"
(cd "$src" && find . -type f ! -name '.resgen-stamp' -print0) | while IFS= read -r -d '' f; do
  mkdir -p "$out/$(dirname "$f")"
  case "$f" in
    *.png)
      if pngquant --quality 70-95 --speed 1 --strip --skip-if-larger -f -o "$out/$f" "$src/$f" 2>/dev/null; then :; else
        cp "$src/$f" "$out/$f"
      fi ;;
    *.mp3)
      if [ "$(stat -c %s "$src/$f")" -gt 100000 ]; then
        lame --quiet --mp3input -b 64 "$src/$f" "$out/$f"
      else
        cp "$src/$f" "$out/$f"
      fi ;;
    *.ttf|*.ttc|*.otf) ;;  # subset below
    *) cp "$src/$f" "$out/$f" ;;
  esac
done

# The characters shown: every character of the text files (plists) and of the program's own
# words (the string literals of the code above the engine), and printable ASCII.
chars="$out/.font-chars.txt"
python3 - "$src" "$tree" "$chars" <<'PY'
import pathlib, re, sys
src, tree, out = map(pathlib.Path, sys.argv[1:4])
seen = {chr(c) for c in range(0x20, 0x7f)}
for p in src.rglob("*.plist"):
    seen.update(p.read_text(encoding="utf-8", errors="ignore"))
literal = re.compile(r'"((?:[^"\\\n]|\\.)*)"')
for layer in ("app", "screens", "game", "promo", "data", "host"):
    for p in (tree / layer).rglob("*"):
        if p.suffix in (".cpp", ".h"):
            for m in literal.finditer(p.read_text(encoding="utf-8", errors="ignore")):
                seen.update(m.group(1))
seen = sorted(c for c in seen if c.isprintable() or c == " ")
out.write_text("".join(seen), encoding="utf-8")
print(f"web-resources: {len(seen)} characters kept in the font", file=sys.stderr)
PY
(cd "$src" && find . -type f \( -name '*.ttf' -o -name '*.ttc' -o -name '*.otf' \)) | while read -r f; do
  pyftsubset "$src/$f" --font-number=0 --text-file="$chars" --no-hinting --desubroutinize \
    --layout-features='' --output-file="$out/$f"
done
touch "$out/.web-stamp"
echo "web-resources: $(du -sb "$src" | cut -f1) bytes -> $(du -sb "$out" | cut -f1) bytes" >&2
