# Sourced by the Checkwyn benchmarks: builds the optimised checkwyn-cli and
# checkwyn-bench, and makes the corpus of $files generated FLAC files of
# $seconds each once (kept in build/bench-checkwyn). Sets bin and corpus.
cmake --preset native-release >/dev/null
cmake --build --preset native-release -j2 --target checkwyn-cli checkwyn-bench >/dev/null
bin=build/native-release/checkwyn/cli
corpus=build/bench-checkwyn/corpus-$files-$seconds
if [ ! -e "$corpus/done" ]; then
  echo "making the corpus in $corpus ..."
  rm -rf "$corpus" && mkdir -p "$corpus"
  build/native-release/bench/checkwyn-bench corpus "$corpus" "$files" "$seconds"
  touch "$corpus/done"
fi
