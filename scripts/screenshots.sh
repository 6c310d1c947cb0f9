#!/usr/bin/env bash
# Pictures of every scene and page for the README, made by the game itself: each page is reached
# headless through an input script of scripts/screenshots/ (taps and drags at the 540 x 960
# screen pixels where a player finds the buttons and towers) or by the autoplay players, and the
# frame it names is saved in docs/screenshots/. Page names follow docs/screenshots/*.png.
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
rm -f "$out"/*.png

# shot NAME SCENE SCRIPT FRAMES [more arguments]: the last of FRAMES frames of SCENE.
shot() {
  local name=$1 scene=$2 script=$3 frames=$4
  shift 4
  "$exe" --headless --memory-store --seed 1 --scene "$scene" --input "$inputs/$script.json" --frames "$frames" "$@" \
    --screenshot "$out/$name.png" >/dev/null
  echo "$out/$name.png"
}

campaign="ZURA - dazevuz"

shot launcher Launcher still 30

# The stone shooter: the menu with its SPEED tab, the POWER tab (tapped at frame 60), a game the
# autoplay player steers, and the end of a game started by a tap that nobody steers.
shot stone-shooter-menu StoneShooter still 90
shot stone-shooter-power-tab StoneShooter shooter_power_tab 100
shot stone-shooter-play StoneShooter still 700 --autoplay
shot stone-shooter-game-over StoneShooter shooter_game_over 400

# The campaign's menu: its start page once the cover has faded, the shop and level pages (their
# buttons tapped at frame 130), the volume slider dragged to a quarter (from frame 140), the
# sound switch at the top right tapped off (at frame 140), and the
# loading screen on the way from Start to the tutorial (it shows from frame 132 to 158, the bar filling in its last frames).
shot campaign-menu "$campaign" still 240
shot campaign-shop "$campaign" campaign_shop 230
shot campaign-levels "$campaign" campaign_levels 230
shot campaign-volume "$campaign" campaign_volume 170
shot campaign-muted "$campaign" campaign_mute 180
# Reset tapped (at frame 130): the question it asks before erasing anything.
shot campaign-erase-question "$campaign" campaign_reset 170
shot campaign-loading "$campaign" campaign_start 158

# The tutorial as Start opens it (at about frame 158): its first view, then each step of its
# script a moment after it begins (thunder at 6 s, barrage at 8.3 s, mine at 11.3 s, the tower's
# upgrade at 25 s) and its end, when the timeline is gone.
shot campaign-tutorial "$campaign" campaign_start 300
shot campaign-tutorial-thunder "$campaign" campaign_start 540
shot campaign-tutorial-barrage "$campaign" campaign_start 680
shot campaign-tutorial-mine "$campaign" campaign_start 860
shot campaign-tutorial-upgrade "$campaign" campaign_start 1680
shot campaign-tutorial-end "$campaign" campaign_start 1860

# The battle: the autoplay player defending, a tower's extra move (the tower tapped at frame
# 120), the first level won by a finger sweeping the defender line, and lost with no one there.
shot campaign-battle Main still 1500 --autoplay
shot campaign-extra-move Main battle_tower 150
shot campaign-win Main battle_sweep 780
shot campaign-lose Main still 2100
