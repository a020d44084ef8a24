#!/usr/bin/env bash
# Compressed size (% of the WAV) and encoding speed (times real time on one core, from the
# CPU time the encoder process used) of our APE encoder at each level, next to FFmpeg's
# FLAC encoder at level 8, on real music: the orchestral soundtrack of Battle for Wesnoth
# (Debian package wesnoth-1.16-music), decoded to 16-bit stereo 44.1 kHz. Every APE file is
# checked to decode to the WAV's exact samples. Speeds are the best of RUNS runs (default 3).
#
# usage: compare_with_flac.sh BUILD_DIR [WORK_DIR]
#   BUILD_DIR  a build with -DTREMOLUX_BUILD_BENCH=ON (holds bench/ape/ape_encode)
set -euo pipefail

build=${1:?usage: $0 BUILD_DIR [WORK_DIR]}
work=${2:-${TMPDIR:-/tmp}/tremolux-ape-bench}
encoder=$(find "$build" -name ape_encode -type f -perm -u+x | head -n 1)
music=/usr/share/games/wesnoth/1.16/data/core/music
runs=${RUNS:-3}

[ -x "$encoder" ] || { echo "ape_encode not found under $build" >&2; exit 1; }
[ -d "$music" ] || { echo "missing $music: apt-get install wesnoth-1.16-music" >&2; exit 1; }
mkdir -p "$work"

# The material: 60 s of one track, and 10 min of several tracks back to back.
make_wav() { # name seconds tracks...
    local name=$1 seconds=$2
    shift 2
    [ -f "$work/$name.wav" ] && return
    local inputs=() filter="" i=0
    for track in "$@"; do
        inputs+=(-i "$music/$track.ogg")
        filter+="[$i:a]"
        i=$((i + 1))
    done
    ffmpeg -v error -y "${inputs[@]}" -filter_complex "${filter}concat=n=$i:v=0:a=1[a]" -map "[a]" \
        -t "$seconds" -ar 44100 -ac 2 -c:a pcm_s16le "$work/$name.wav"
}
make_wav music-60s 60 elvish-theme
make_wav music-10min 600 battle-epic elvish-theme frantic breaking_the_chains casualties_of_war \
    heroes_rite knolls legends_of_the_north

calc() { awk "BEGIN { print $1 }"; }
cpu_seconds() { # command... ; prints the user + system CPU time it took
    local TIMEFORMAT='%U %S' times
    times=$({ time "$@" > /dev/null 2>&1; } 2>&1)
    calc "$(echo "$times" | awk '{ print $1 " + " $2 }')"
}

best_time() { # command... ; prints the best CPU time of $runs runs
    local best=""
    for _ in $(seq "$runs"); do
        local t
        t=$(cpu_seconds "$@")
        if [ -z "$best" ] || [ "$(calc "$t < $best")" = 1 ]; then best=$t; fi
    done
    echo "$best"
}

pcm_md5() { ffmpeg -v error -i "$1" -f s16le - | md5sum | cut -d' ' -f1; }

for name in music-60s music-10min; do
    wav=$work/$name.wav
    wav_bytes=$(stat -c %s "$wav")
    duration=$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$wav")
    reference=$(pcm_md5 "$wav")
    echo "== $name: $(printf '%.0f' "$duration") s, WAV $wav_bytes bytes"
    printf '%-22s %10s %12s\n' encoder "size %" "x real time"
    for level in 1000 2000 3000 4000 5000; do
        out=$work/$name-$level.ape
        t=$(best_time "$encoder" "$wav" "$out" "$level")
        size=$(stat -c %s "$out")
        check=$(pcm_md5 "$out")
        [ "$check" = "$reference" ] || { echo "APE level $level does not decode to the input" >&2; exit 1; }
        printf '%-22s %10.2f %12.0f\n' "APE $level" "$(calc "100 * $size / $wav_bytes")" \
            "$(calc "$duration / $t")"
    done
    out=$work/$name.flac
    t=$(best_time ffmpeg -v error -y -threads 1 -i "$wav" -c:a flac -compression_level 8 "$out")
    size=$(stat -c %s "$out")
    printf '%-22s %10.2f %12.0f\n' "FLAC -8 (ffmpeg)" "$(calc "100 * $size / $wav_bytes")" \
        "$(calc "$duration / $t")"
done
