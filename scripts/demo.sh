#!/usr/bin/env bash
# Prepares the demo workspace when it is missing and starts the manager in it.
set -euo pipefail
build=$1 demo=$2
mkdir -p "$demo"
cd "$demo"
exec "$OLDPWD/$build/selkoran"
