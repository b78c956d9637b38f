#!/usr/bin/env bash
# Runs the demo end to end: builds the package (resource version 1.0.1) and the update 1.0.2,
# publishes 1.0.2, signed, on a local update server (gamepack serve on 127.0.0.1:8888, base
# URL http://127.0.0.1:8888/app, as the package's update.json says), starts gamehost on the
# package with a fresh writable directory (first install, server check, verified download,
# install, then the scripts of 1.0.2), and stops the server at the end.
# Signing: the demo's key pair is made at the first run in OUT_DIR/keys (gamepack keygen) and
# kept for later runs. The package carries only the public key (build --update-key); the
# private key stays in OUT_DIR/keys and signs the release (publish --sign-key).
# `make run` also passes the input script examples/demo/input.json (--input) and the preference
# DemoTour=1, so the lobby's widget tour is played and the lobby waits for it.
# Screenshots (--screenshot): the update screen at frame 5, the lobby's ranking screen at 8 s
# and its widget tour at 20 s of game time, as OUT_DIR/screenshots/*.png (gamehost prints each
# path as it writes it).
# Usage: examples/demo/run.sh BUILD_DIR OUT_DIR [gamehost options...]
#   BUILD_DIR  a CMake build directory holding tools/gamepack/gamepack and app/gamehost
#   OUT_DIR    where the packages, the server directory and the writable data (OUT_DIR/data) go
# Environment: DEMO_PORT (default 8888) must match the package's update base URL.
set -euo pipefail

if [ $# -lt 2 ]; then
  echo "usage: $0 BUILD_DIR OUT_DIR [gamehost options...]" >&2
  exit 2
fi
build_dir=$1
out_dir=$2
shift 2
port=${DEMO_PORT:-8888}

demo_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
gamepack="$build_dir/tools/gamepack/gamepack"
gamehost="$build_dir/app/gamehost"
for tool in "$gamepack" "$gamehost"; do
  if [ ! -x "$tool" ]; then
    echo "run.sh: no $(basename "$tool") binary at $tool (build the project first)" >&2
    exit 1
  fi
done

mkdir -p "$out_dir"
out_dir=$(cd "$out_dir" && pwd)

# The demo's signing key, never part of the sources or of a package.
key="$out_dir/keys/demo-update.key"
if [ ! -f "$key" ] || [ ! -f "$key.pub" ]; then
  rm -f "$key" "$key.pub"
  "$gamepack" keygen "$key"
fi

# The package as shipped: resource version 1.0.1, installing only updates signed with the key.
"$gamepack" build "$demo_dir" "$out_dir/package" --res-ver 1.0.1 --update-key "$key.pub"
echo "run.sh: package 1.0.1 built in $out_dir/package"

# Resource version 1.0.2: the same sources with update-1.0.2/ laid over them.
src2="$out_dir/src-1.0.2"
rm -rf "$src2"
mkdir -p "$src2"
cp -R "$demo_dir/bundles" "$demo_dir/files" "$demo_dir/scenes" "$demo_dir/package.json" "$src2/"
cp -R "$demo_dir/update-1.0.2/bundles/." "$src2/bundles/"
"$gamepack" build "$src2" "$out_dir/package-1.0.2" --res-ver 1.0.2
rm -rf "$out_dir/server"
"$gamepack" publish "$out_dir/package-1.0.2" "$out_dir/server" --platform pc --sign-key "$key"
echo "run.sh: resource version 1.0.2 published and signed in $out_dir/server"

"$gamepack" serve "$out_dir/server" --port "$port" --mount /app &
server_pid=$!
game_pid=
game_server="$build_dir/examples/demo/server/demo_server"
if [ -x "$game_server" ]; then
  "$game_server" --port "${DEMO_GAME_PORT:-9100}" &
  game_pid=$!
fi
stop_server() {
  for pid in "$server_pid" $game_pid; do
    if kill -0 "$pid" 2>/dev/null; then
      kill "$pid" 2>/dev/null || true
      wait "$pid" 2>/dev/null || true
    fi
  done
}
trap stop_server EXIT
for _ in $(seq 1 100); do
  if curl -fsS -o /dev/null "http://127.0.0.1:$port/app/update.json" 2>/dev/null; then break; fi
  if ! kill -0 "$server_pid" 2>/dev/null; then
    echo "run.sh: the update server did not start (is port $port free?)" >&2
    exit 1
  fi
  sleep 0.1
done
echo "run.sh: update server on http://127.0.0.1:$port/app"

# A fresh device: nothing installed yet.
rm -rf "$out_dir/data"
mkdir -p "$out_dir/data"
mkdir -p "$out_dir/screenshots"
rm -f "$out_dir/screenshots/"*.png
shots=(--screenshot "f5:$out_dir/screenshots/update.png" --screenshot "8s:$out_dir/screenshots/lobby-ranking.png"
       --screenshot "20s:$out_dir/screenshots/lobby-widgets.png")
status=0
"$gamehost" --package "$out_dir/package" --data "$out_dir/data" "${shots[@]}" "$@" || status=$?
for shot in "$out_dir/screenshots/"*.png; do
  [ -f "$shot" ] && echo "run.sh: screenshot $shot"
done
stop_server
exit "$status"
