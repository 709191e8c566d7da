#!/usr/bin/env bash
# Fails when a C++ file of the repository is not as clang-format (with .clang-format) lays it out.
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror
echo "format-check: every C++ file is formatted"
