#!/usr/bin/env bash
# Measures the accurate recogniser at the real model's size, for both model builds (f16
# and q5_0), with and without ggml's llamafile kernels, on an idle and on a busy machine.
# Builds two Release trees (build/bench-large-llamafile, build/bench-large-plain), writes
# the model files once into build/whisper-large-models (4.2 GB), runs
# parlo_bench_whisper_large for every case and prints the table; the rows are kept in
# build/whisper-large-bench-<time>.tsv. Run it on an otherwise quiet machine: the idle
# figures assume nothing else runs, the busy ones make their own load. Takes about an
# hour (--quick: about half). --gpu adds a row per build and model on the first GPU ggml
# lists (for Mesa's lavapipe, choose it with GGML_VK_VISIBLE_DEVICES: that row only shows
# that the path runs, it is no GPU figure).
set -euo pipefail
cd "$(dirname "$0")/../.."

builds="llamafile plain"
models="f16 q5_0"
idle=1
busy=1
quick=0
gpu=0
while [ $# -gt 0 ]; do
  case "$1" in
    --builds) builds="$2"; shift 2 ;;
    --models) models="$2"; shift 2 ;;
    --idle-only) busy=0; shift ;;
    --busy-only) idle=0; shift ;;
    --quick) quick=1; shift ;;
    --gpu) gpu=1; shift ;;
    *)
      cat >&2 <<'EOF'
usage: bench/whisper/large-model-bench.sh [--builds "llamafile plain"] [--models "f16 q5_0"]
                                          [--idle-only | --busy-only] [--quick] [--gpu]
  --quick   fewer tokens per take and for the decoder, and no passive-waiting rows
  --gpu     also a row on the GPU, idle (lavapipe: GGML_VK_VISIBLE_DEVICES=<its index>)
EOF
      exit 2 ;;
  esac
done

export CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
for build in $builds; do
  case "$build" in
    llamafile) kernels=ON ;;
    plain) kernels=OFF ;;
    *) echo "unknown build $build (llamafile or plain)" >&2; exit 2 ;;
  esac
  cmake -S . -B "build/bench-large-$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPARLO_BUILD_TESTS=ON \
    -DPARLO_WHISPER_LLAMAFILE="$kernels" >/dev/null
  cmake --build "build/bench-large-$build" --target parlo_bench_whisper_large parlo_whisper_large_model
done

first="$(set -- $builds; echo "$1")"
model_folder=build/whisper-large-models
"build/bench-large-$first/bench/whisper/parlo_whisper_large_model" "$model_folder" >/dev/null

results="build/whisper-large-bench-$(date +%Y%m%d-%H%M%S).tsv"
decoder_tokens=32
tokens_per_second=6
if [ "$quick" = 1 ]; then
  decoder_tokens=8
  tokens_per_second=2
fi
header=--header
run() { # label, environment (or "-"), then the benchmark's options
  local label="$1" environment="$2"
  shift 2
  local command=("build/bench-large-$build/bench/whisper/parlo_bench_whisper_large" --label "$label"
    --model "$model_folder/ggml-large-v3-shapes-$model.bin" $header)
  [ "$environment" != - ] && command=(env "$environment" "${command[@]}")
  "${command[@]}" "$@" | tee -a "$results"
  header=
}

for build in $builds; do
  for model in $models; do
    if [ "$idle" = 1 ]; then
      run app - --tokens-per-second "$tokens_per_second" --decoder-tokens "$decoder_tokens"
      [ "$gpu" = 1 ] && run gpu - --gpu --tokens-per-second "$tokens_per_second" --decoder-tokens "$decoder_tokens"
      [ "$quick" = 0 ] && run passive OMP_WAIT_POLICY=passive --stages encoder,decoder \
        --decoder-tokens "$decoder_tokens"
    fi
    if [ "$busy" = 1 ]; then
      run app - --busy --tokens-per-second "$tokens_per_second" --decoder-tokens "$decoder_tokens"
      # The threads of before on the same load: the decoder alone, a few tokens (seconds each).
      run before - --busy --threads most --stages decoder --decoder-tokens 4
      [ "$quick" = 0 ] && run before-passive OMP_WAIT_POLICY=passive --busy --threads most --stages decoder \
        --decoder-tokens 4
    fi
  done
done

echo
column -t -s $'\t' "$results"
echo "(rows kept in $results)"
