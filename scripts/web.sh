#!/usr/bin/env bash
# Builds the browser page into build/web/site and serves it on http://127.0.0.1:8000/
# until Ctrl+C, with the page's policy as a header (scripts/serve_page.py). Any static
# web server can host that folder as it is.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh web
emcmake cmake -S . -B build/web -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel >/dev/null
cmake --build build/web --target duanzu_site
exec python3 scripts/serve_page.py --port 8000 build/web/site
