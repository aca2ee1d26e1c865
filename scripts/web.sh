#!/usr/bin/env bash
# Builds the browser page into build/web/site and serves it on http://127.0.0.1:8000/
# until Ctrl+C. Any static web server can host that folder as it is.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh web
emcmake cmake -S . -B build/web -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel >/dev/null
cmake --build build/web --target duanzu_site
echo "DuanZu: http://127.0.0.1:8000/"
exec python3 -m http.server 8000 --bind 127.0.0.1 --directory build/web/site
