#!/usr/bin/env bash
# The browser test: installs what it needs (Debian's Chromium, npm, the test's node package from
# its lock file), then plays build-web/ in headless Chromium (tests/web/play.mjs).
set -euo pipefail
cd "$(dirname "$0")"
bash ../../scripts/install-deps.sh chromium
command -v npm >/dev/null || bash ../../scripts/install-deps.sh npm
npm ci --no-audit --no-fund --silent
node play.mjs
