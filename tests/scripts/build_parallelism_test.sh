#!/usr/bin/env bash
# scripts/build.sh builds with as many jobs as CMAKE_BUILD_PARALLEL_LEVEL says, or one per core:
# a stand-in cmake on the PATH records the build command it is given.
set -euo pipefail
source_dir=$1
bin=$(mktemp -d)
trap 'rm -rf "$bin"' EXIT
cat >"$bin/cmake" <<'STANDIN'
#!/usr/bin/env bash
[ "$1" = --build ] && echo "$*" >>"$CALLS"
exit 0
STANDIN
chmod +x "$bin/cmake"
export CALLS=$bin/calls
status=0
expect() { # expected-jobs env-arguments...
    local jobs=$1; shift
    : >"$CALLS"
    env "$@" PATH="$bin:$PATH" bash "$source_dir/scripts/build.sh" some-build
    if [ "$(cat "$CALLS")" != "--build some-build --parallel $jobs" ]; then
        echo "with ${*:-no setting}: expected --parallel $jobs, got: $(cat "$CALLS")"
        status=1
    fi
}
expect 3 CMAKE_BUILD_PARALLEL_LEVEL=3
expect "$(nproc)" -u CMAKE_BUILD_PARALLEL_LEVEL
exit $status
