#!/bin/sh
# Builds the fuzz targets (fuzz/fuzz_*.cpp) with clang, libFuzzer and the address and
# undefined-behaviour sanitizers in build/fuzz, and runs each for a bounded time on its seed
# corpus (fuzz/corpus/<target>/) plus what earlier runs found (build/fuzz/corpus/<target>/).
# Fails when a target crashes, hangs, trips a sanitizer or breaks one of its properties; the
# input that did it is left in build/fuzz/artifacts/.
#
# TARNEL_FUZZ_SECONDS: the time of each target (default 10).
set -eu
cd "$(dirname "$0")/.."

seconds="${TARNEL_FUZZ_SECONDS:-10}"
build=build/fuzz

echo "=== fuzz targets: configuring and building in $build"
targets=""
for source in fuzz/fuzz_*.cpp; do targets="$targets $(basename "$source" .cpp)"; done
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
    -DCMAKE_CXX_COMPILER=clang++ -DTARNEL_FUZZ=ON -DTARNEL_TESTS=OFF -DTARNEL_BENCH=OFF >/dev/null
# shellcheck disable=SC2086
cmake --build "$build" --parallel 4 --target $targets

mkdir -p "$build/artifacts" "$build/logs"
summary=""
failed=""
for target in $targets; do
    mkdir -p "$build/corpus/$target" "fuzz/corpus/$target"
    log="$build/logs/$target.log"
    echo "=== fuzz $target for ${seconds}s"
    # The first folder receives new inputs; the seed folder in the repository is only read.
    if ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}" UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}" \
        "$build/bin/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=16384 \
        -print_final_stats=1 -artifact_prefix="$build/artifacts/$target-" \
        "$build/corpus/$target" "fuzz/corpus/$target" >"$log" 2>&1; then
        runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)"
        summary="$summary$(printf '%-24s %10s runs in %ss' "$target" "${runs:-?}" "$seconds")\n"
    else
        echo "--- $target failed; the end of its log ($log):"
        tail -n 40 "$log"
        failed="$failed $target"
    fi
done

printf '=== fuzz summary\n%b' "$summary"
if [ -n "$failed" ]; then
    echo "=== fuzz targets that failed:$failed"
    exit 1
fi
echo "=== all fuzz targets passed"
