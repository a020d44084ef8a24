#!/usr/bin/env bash
# Converts the same 60-second and 10-minute inputs with tremolux-cli and with the reference
# command-line tools (lame, oggenc, ffmpeg) at the same settings, and prints the time and
# peak-memory ratios (tremolux / reference; at most 1.0 is the goal). Also shows that
# tremolux-cli's peak memory does not grow with the input's length.
#
#   bench/engines/compare_tools.sh [path/to/tremolux-cli]
#   REPEATS=3 bench/engines/compare_tools.sh ...   (best of three runs each)
#
# Needs: ffmpeg, lame, oggenc (vorbis-tools), GNU time (/usr/bin/time). Not part of the tests.
set -euo pipefail

top=$(cd "$(dirname "$0")/../.." && pwd)
cli=${1:-${TREMOLUX_CLI:-$top/build/src/cli/tremolux-cli}}
for tool in ffmpeg lame oggenc /usr/bin/time "$cli"; do
  command -v "$tool" >/dev/null || { echo "missing: $tool" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export TREMOLUX_HOME=$work/home

repeats=${REPEATS:-1}

# Runs a command under GNU time, REPEATS times; prints the best "seconds peak_kb".
measure() {
  local best=""
  for _ in $(seq "$repeats"); do
    /usr/bin/time -f '%e %M' -o "$work/time.txt" "$@" >/dev/null 2>"$work/stderr.txt" \
      || { echo "failed: $*" >&2; cat "$work/stderr.txt" >&2; exit 1; }
    if [ -z "$best" ] || awk -v a="$(cut -d' ' -f1 "$work/time.txt")" -v b="${best%% *}" 'BEGIN { exit !(a < b) }'; then
      best=$(cat "$work/time.txt")
    fi
  done
  echo "$best"
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b <= 0) b = 0.01; printf "%.2f", a / b }'; }

# The first run sets up the program home; keep it out of the figures.
"$cli" formats >/dev/null

printf '%-8s %-6s %9s %9s %6s %10s %10s %6s\n' format input "tremolux" reference "t-ratio" "tremol.MB" "ref.MB" "m-ratio"
declare -A peak
for seconds in 60 600; do
  input=$work/in-$seconds.wav
  # A chord with some noise, 44.1 kHz 16-bit stereo, like a ripped track.
  ffmpeg -v error -f lavfi -i "aevalsrc=0.3*sin(2*PI*440*t)+0.2*sin(2*PI*1234.5*t)+0.05*(random(0)-0.5)|0.3*sin(2*PI*550*t)+0.05*(random(1)-0.5):s=44100:d=$seconds" \
    -c:a pcm_s16le "$input"

  run() { # name, tremolux options, reference command...
    local name=$1 ext=$2 opts=$3
    shift 3
    read -r t_time t_mem < <(measure "$cli" convert "$input" "$work/t.$ext" $opts)
    read -r r_time r_mem < <(measure "$@")
    printf '%-8s %-6s %8.2fs %8.2fs %6s %10.1f %10.1f %6s\n' "$name" "${seconds}s" "$t_time" "$r_time" \
      "$(ratio "$t_time" "$r_time")" "$(awk -v k="$t_mem" 'BEGIN{print k/1024}')" \
      "$(awk -v k="$r_mem" 'BEGIN{print k/1024}')" "$(ratio "$t_mem" "$r_mem")"
    peak[$name-$seconds]=$t_mem
  }

  run wav wav "--to wav --rate 22050 --bits 16 --channels 1" \
    ffmpeg -v error -y -i "$input" -ar 22050 -ac 1 -c:a pcm_s16le "$work/r.wav"
  run mp3-cbr mp3 "--to mp3 --bitrate 128" lame --quiet -b 128 "$input" "$work/r.mp3"
  run mp3-vbr mp3 "--to mp3 --vbr --quality 2 --vbr-max 256" lame --quiet -V 2 -B 256 "$input" "$work/r.mp3"
  run ogg ogg "--to ogg --quality 50" oggenc --quiet -q 4.5 -o "$work/r.ogg" "$input"
  run wma wma "--to wma --codec 0 --format 0" ffmpeg -v error -y -i "$input" -c:a wmav2 -b:a 128k "$work/r.wma"
  read -r a_time a_mem < <(measure "$cli" convert "$input" "$work/t.ape" --to ape --level 1)
  printf '%-8s %-6s %8.2fs %9s %6s %10.1f\n' ape "${seconds}s" "$a_time" "-" "-" "$(awk -v k="$a_mem" 'BEGIN{print k/1024}')"
  peak[ape-$seconds]=$a_mem
done

echo
echo "tremolux-cli peak memory, 10 minutes / 60 seconds (about 1.0 when memory stays flat):"
for name in wav mp3-cbr mp3-vbr ogg wma ape; do
  printf '  %-8s %s\n' "$name" "$(ratio "${peak[$name-600]}" "${peak[$name-60]}")"
done
