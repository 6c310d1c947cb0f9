#!/usr/bin/env bash
# Pictures of every scene's pages for the README, made by the game itself: each page is reached
# headless through an input script (scripts/screenshots/*.json, 540 x 960 screen pixels) or by
# the autoplay players, and its last frame is saved in docs/screenshots/.
#   scripts/screenshots.sh [release build folder]   (default: build/release, built first)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-}
if [ -z "$build" ]; then
  scripts/build.sh release arcade >/dev/null
  build=build/release
fi
exe=$build/apps/arcade
inputs=scripts/screenshots
out=docs/screenshots
mkdir -p "$out"

# shot NAME SCENE SCRIPT FRAMES [more arguments]
shot() {
  local name=$1 scene=$2 script=$3 frames=$4
  shift 4
  "$exe" --headless --memory-store --seed 1 --scene "$scene" --input "$inputs/$script.json" --frames "$frames" "$@" \
    --screenshot "$out/$name.png" >/dev/null
  echo "$out/$name.png"
}

shot launcher Launcher still 30
shot stone-shooter-menu StoneShooter still 90
shot stone-shooter-power-tab StoneShooter shooter_power_tab 100
shot stone-shooter-play StoneShooter still 700 --autoplay
shot stone-shooter-game-over StoneShooter shooter_game_over 400
shot campaign-menu "ZURA - dazevuz" still 240
shot campaign-tutorial Tutorial still 240
shot campaign-battle Main still 1500 --autoplay
