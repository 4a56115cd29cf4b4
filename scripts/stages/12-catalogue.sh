#!/usr/bin/env bash
# The message catalogue: the template is what the sources mark, and every language translates all
# of it, none fuzzy, with each text's placeholders.
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/catalogue.sh check
