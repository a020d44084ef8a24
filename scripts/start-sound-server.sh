#!/usr/bin/env bash
# Makes sure a PulseAudio server answers, with a sink to play into (a null sink when the
# machine has no sound card), so the player's real output path runs in the tests.
set -uo pipefail
if ! pactl info >/dev/null 2>&1; then
  pulseaudio -D --exit-idle-time=-1 --log-target=stderr >/dev/null 2>&1 || true
fi
for _ in $(seq 1 50); do
  pactl info >/dev/null 2>&1 && break
  sleep 0.2
done
if ! pactl info >/dev/null 2>&1; then
  echo "warning: no PulseAudio server answers; playback tests will report no audio device" >&2
  exit 0
fi
if [ -z "$(pactl list short sinks 2>/dev/null)" ]; then
  pactl load-module module-null-sink sink_name=tremolux_null >/dev/null
fi
