# Shared set-up of the play tests that drive the real binary, sourced first thing as
#   . "$(dirname "$0")/lib/common.sh" "$@"
# with the arguments CTest passes (the casino binary, the source folder). It sets bin, src, data
# and tmp (removed on exit), keeps saves, logs and settings inside tmp, and brings in helpers.sh.
set -u
bin="$1"
src="$2"
data="$src/tests/e2e/data"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
export CASINO_ASSETS="$src/assets"
export XDG_DATA_HOME="$tmp/xdg"  # never touch the real saves
own_display=1                    # the window runs on an Xvfb display of its own (window.sh)
fail() { echo "FAIL: $*"; exit 1; }

. "$(dirname "${BASH_SOURCE[0]}")/helpers.sh"
