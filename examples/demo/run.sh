#!/usr/bin/env bash
# Builds the demo package with gamepack and runs gamehost on it.
# Usage: examples/demo/run.sh BUILD_DIR OUT_DIR
#   BUILD_DIR  a CMake build directory holding tools/gamepack/gamepack and app/gamehost
#   OUT_DIR    where the package (OUT_DIR/package) and the writable data (OUT_DIR/data) go
# Extra arguments after OUT_DIR are passed to gamehost.
set -euo pipefail

if [ $# -lt 2 ]; then
  echo "usage: $0 BUILD_DIR OUT_DIR [gamehost options...]" >&2
  exit 2
fi
build_dir=$1
out_dir=$2
shift 2

demo_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
gamepack="$build_dir/tools/gamepack/gamepack"
gamehost="$build_dir/app/gamehost"

if [ ! -x "$gamepack" ]; then
  echo "run.sh: no gamepack binary at $gamepack (build the project first)" >&2
  exit 1
fi

mkdir -p "$out_dir"
"$gamepack" build "$demo_dir" "$out_dir/package"
echo "run.sh: package built in $out_dir/package"

if [ ! -x "$gamehost" ]; then
  echo "run.sh: no gamehost binary at $gamehost yet; the package is built but cannot be run" >&2
  exit 1
fi

mkdir -p "$out_dir/data"
exec "$gamehost" --package "$out_dir/package" --data "$out_dir/data" "$@"
