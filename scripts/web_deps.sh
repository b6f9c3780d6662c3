#!/usr/bin/env bash
# What the browser build needs, installed or unpacked only when missing:
# - Debian's emscripten (its frozen library cache works offline), nodejs and npm, chromium for
#   the browser test;
# - the sources of the libraries compiled to WebAssembly, from Debian's source packages only
#   (recastnavigation, sqlite3), fetched with an apt state of their own so the machine's package
#   lists stay untouched, unpacked with Debian's patches applied, and SQLite's single-file source
#   generated from them;
# - the header-only libraries (nlohmann-json, GLM, stb) from Debian's -dev packages.
# Usage: scripts/web_deps.sh DEPS_DIR  (the web build passes build/web/deps: kept between builds)
set -euo pipefail
deps="${1:?usage: web_deps.sh DEPS_DIR}"
mkdir -p "$deps"
deps="$(cd "$deps" && pwd)"

PACKAGES=(emscripten nodejs npm chromium dpkg-dev tcl make nlohmann-json3-dev libglm-dev libstb-dev fonts-dejavu-core)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# Node may come from elsewhere than Debian (a newer one); only a missing node needs Debian's.
if command -v node >/dev/null && command -v npm >/dev/null; then
  missing=("${missing[@]/nodejs/}")
  missing=("${missing[@]/npm/}")
fi
read -ra missing <<<"${missing[*]}"
if [ ${#missing[@]} -gt 0 ]; then
  echo "web: installing ${missing[*]}"
  SUDO=()
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "web: run as root: apt-get install -y ${missing[*]}" >&2; exit 1; }
    SUDO=(sudo)
  fi
  export DEBIAN_FRONTEND=noninteractive
  "${SUDO[@]}" apt-get -o DPkg::Lock::Timeout=600 update -qq
  "${SUDO[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}"
fi

# Headers: one include folder for the web build, pointing at Debian's header-only libraries, so
# the rest of /usr/include (glibc's) never reaches the WebAssembly compiler.
inc="$deps/include"
mkdir -p "$inc"
ln -sfn /usr/include/nlohmann "$inc/nlohmann"
ln -sfn /usr/include/glm "$inc/glm"
for h in stb_truetype.h stb_image.h stb_image_write.h; do ln -sfn "/usr/include/stb/$h" "$inc/$h"; done

src="$deps/src"
stamp="$src/.unpacked-recast1.5.1-sqlite3.40.1"
if [ ! -f "$stamp" ]; then
  rm -rf "$src"
  mkdir -p "$src"
  apt_dir="$deps/apt"
  mkdir -p "$apt_dir/lists/partial" "$apt_dir/sources" "$apt_dir/cache/archives/partial"
  # The deb-src twin of the machine's own Debian entry (same mirror and suite).
  uri=http://deb.debian.org/debian
  suite=bookworm
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    uri=$(awk '/^URIs:/{print $2; exit}' /etc/apt/sources.list.d/debian.sources)
    suite=$(awk '/^Suites:/{print $2; exit}' /etc/apt/sources.list.d/debian.sources)
  fi
  cat >"$apt_dir/sources/web.sources" <<EOF
Types: deb-src
URIs: $uri
Suites: $suite
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
  opts=(-o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Etc::sourceparts=$apt_dir/sources"
        -o "Dir::Etc::sourcelist=/dev/null" -o "Dir::Cache=$apt_dir/cache" -o APT::Sandbox::User=root)
  apt-get "${opts[@]}" update -qq
  (cd "$src" && apt-get "${opts[@]}" source --download-only recastnavigation sqlite3 >/dev/null)
  # Unpacked with Debian's patches (sqlite3's carry security fixes).
  (cd "$src" && for dsc in recastnavigation_*.dsc sqlite3_*.dsc; do
     dpkg-source --no-check -x "$dsc" >/dev/null
   done)
  mv "$src"/recastnavigation-*/ "$src/recast"
  mv "$src"/sqlite3-*/ "$src/sqlite"
  # SQLite's single-file source is generated from the tree (needs tclsh and the host compiler).
  (cd "$src/sqlite" && ./configure --disable-tcl >/dev/null 2>&1 && make sqlite3.c >"$src/sqlite-make.log" 2>&1) ||
    { echo "web: generating sqlite3.c failed; see $src/sqlite-make.log" >&2; exit 1; }
  rm -f "$src"/*.tar.* "$src"/*.dsc
  # The game includes <recastnavigation/...> as from Debian's librecast-dev.
  mkdir -p "$inc/recastnavigation"
  touch "$stamp"
fi
for d in Recast Detour DetourCrowd; do
  for h in "$src/recast/$d/Include/"*.h; do ln -sfn "$h" "$inc/recastnavigation/$(basename "$h")"; done
done
ln -sfn "$src/sqlite/sqlite3.h" "$inc/sqlite3.h"
