#!/usr/bin/env bash
# The desktop entry and the AppStream metadata pass their validators, and name what the menu needs.
# Usage: validate.sh DESKTOP_FILE METAINFO_FILE
BUILD_DIR="" SOURCE_DIR=""
source "$(dirname "$0")/common.sh"
desktop=$1 metainfo=$2

desktop-file-validate "$desktop" > "$scratch/desktop.out" 2>&1 || { cat "$scratch/desktop.out"; fail "desktop-file-validate"; }
[ ! -s "$scratch/desktop.out" ] || { cat "$scratch/desktop.out"; fail "desktop-file-validate had remarks"; }
expect_line "$desktop" "Categories=Game;BoardGame;"
expect_line "$desktop" "Name[zh_CN]=天空飞行赛"
expect_line "$desktop" "Exec=tarrow"

# Pedantic remarks count too: nothing at all may be reported.
appstreamcli validate --no-net --pedantic --explain "$metainfo" > "$scratch/meta.out" 2>&1 ||
  { cat "$scratch/meta.out"; fail "appstreamcli validate"; }
if grep -qE '^[EWIP]: ' "$scratch/meta.out"; then cat "$scratch/meta.out"; fail "appstreamcli had remarks"; fi
for tag in '<description>' '<screenshot type="default">' '<release version=' '<launchable type="desktop-id">'; do
  grep -qF -- "$tag" "$metainfo" || fail "the metadata has no $tag"
done
echo "desktop entry and metadata valid"
