# Sourced by the scripts: the one setting for the folder of the cross-built
# libraries and tools. FLAC_DEPS_DIR wins; otherwise ~/.cache/flac-win (under
# XDG_CACHE_HOME when that is set). cmake/FlacDeps.cmake applies the same
# rule, so the scripts and the builds always agree.
FLAC_DEPS_DIR=${FLAC_DEPS_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/flac-win}
export FLAC_DEPS_DIR
