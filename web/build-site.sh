#!/bin/sh
# Puts the web page together in <build>/site: the page's files from web/, the WebAssembly engine
# built in <build>, and the board and rules packages npm installs from web/package-lock.json.
set -eu
web=$(cd "$(dirname "$0")" && pwd)
build=$1
npm_dir=$build/npm
site=$build/site

# npm installs again only when the lock file has changed.
if ! cmp -s "$web/package-lock.json" "$npm_dir/package-lock.json" || [ ! -d "$npm_dir/node_modules" ]; then
  mkdir -p "$npm_dir"
  cp "$web/package.json" "$web/package-lock.json" "$npm_dir/"
  (cd "$npm_dir" && npm ci --no-audit --no-fund --loglevel=error)
fi

rm -rf "$site"
mkdir -p "$site/vendor/cm-chessboard" "$site/vendor/chess.js"
cp "$web/index.html" "$web/style.css" "$web"/*.js "$site/"
cp "$build/tavik.js" "$build/tavik.wasm" "$site/"
modules=$npm_dir/node_modules
cp -R "$modules/cm-chessboard/src" "$modules/cm-chessboard/assets" "$modules/cm-chessboard/LICENSE" \
  "$site/vendor/cm-chessboard/"
cp "$modules/chess.js/dist/esm/chess.js" "$modules/chess.js/LICENSE" "$site/vendor/chess.js/"
echo "the page is in $site"
