#!/bin/sh
# The web page end to end, in the steps ctest runs in order: "build" makes the page's folder
# (make web), "bench" compares the WebAssembly engine's bench under Node.js with the native
# engine's, "page" plays on the page in headless Chromium. Each step skips (status 77) when
# Emscripten, Node.js, npm or Chromium is missing. Arguments: step, source folder, native engine.
set -eu
step=$1
source=$2
native=$3
web_build=$source/build-web

skip() {
  echo "skipped: $1"
  exit 77
}
command -v emcmake >/dev/null 2>&1 || skip "no Emscripten (apt-get install emscripten)"
command -v node >/dev/null 2>&1 || skip "no Node.js"
command -v npm >/dev/null 2>&1 || skip "no npm"
chromium=${CHROMIUM:-$(command -v chromium || command -v chromium-browser || true)}
[ -n "$chromium" ] || skip "no Chromium (apt-get install chromium, or CHROMIUM=<path>)"

case $step in
build)
  env -u MAKEFLAGS -u MAKELEVEL make -C "$source" web JOBS=4
  ;;
bench)
  # The last line of each: "<nodes> nodes <nps> nps".
  wasm=$(node --no-experimental-fetch "$web_build/tavik.js" bench | tail -n 1)
  here=$("$native" bench | tail -n 1)
  echo "WebAssembly: $wasm"
  echo "native:      $here"
  [ "${wasm%% *}" = "${here%% *}" ] || { echo "the bench signatures differ"; exit 1; }
  ;;
page)
  # WEB_SHOTS=<folder> saves the screenshots of the README there.
  node "$source/tests/web/page_test.cjs" "$web_build" "$chromium" ${WEB_SHOTS:+"$WEB_SHOTS"}
  ;;
*)
  echo "unknown step $step"
  exit 2
  ;;
esac
