#!/usr/bin/env bash
# Fuzzes the ID3 readers with libFuzzer for a bounded time (default 120 s).
#   bench/tags/run-fuzz.sh [SECONDS]
# Needs clang++ and libclang-rt-14-dev (apt-get install clang libclang-rt-14-dev); they are not
# part of the normal build. Crashing inputs are left in the work folder (crash-*); turn each
# into a test of the tag classes.
set -euo pipefail

seconds="${1:-120}"
here="$(cd "$(dirname "$0")" && pwd)"
src="$here/../../src"
work="${FUZZ_WORK:-/tmp/tremolux-tag-fuzz}"
scratch="$work/scratch"
[ -d /dev/shm ] && scratch="$(mktemp -d /dev/shm/tremolux-tag-fuzz.XXXXXX)"
mkdir -p "$work/corpus" "$scratch"
trap 'rm -rf "$scratch"' EXIT

command -v clang++ >/dev/null || { echo "clang++ is missing: apt-get install clang libclang-rt-14-dev" >&2; exit 2; }

sources=(
  "$here/TagReadFuzzer.cpp"
  "$src/tags/TagError.cpp" "$src/tags/TagFile.cpp" "$src/tags/GenreTable.cpp"
  "$src/tags/Id3v2Frame.cpp" "$src/tags/Id3v2FrameCodec.cpp" "$src/tags/Id3v2Text.cpp"
  "$src/tags/Id3v2Reader.cpp" "$src/tags/Id3v2Writer.cpp" "$src/tags/FileRewriter.cpp"
  "$src/tags/cMP3ID3v1.cpp" "$src/tags/cMP3ID3v2.cpp"
)
binary="$work/tag-read-fuzzer"
if [ ! -x "$binary" ] || [ -n "$(find "${sources[@]}" "$src/tags" -newer "$binary" -print -quit)" ]; then
  echo "Building $binary"
  # shellcheck disable=SC2046
  clang++ -std=c++20 -g -O1 -fPIC -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    -I"$src" $(pkg-config --cflags Qt6Core) "${sources[@]}" $(pkg-config --libs Qt6Core) -lz -o "$binary"
fi

python3 "$here/make-seeds.py" "$work/seeds"
cd "$work"
FUZZ_SCRATCH="$scratch" "$binary" -max_total_time="$seconds" -max_len=65536 -timeout=10 \
  -rss_limit_mb=2048 -print_final_stats=1 corpus seeds
